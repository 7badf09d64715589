#pragma once

#include "tools/camsim/Faults.h"
#include "tools/camsim/HttpPacer.h"
#include "tools/camsim/SdCard.h"

#include <atomic>
#include <memory>
#include <thread>

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

// The camera's web server: GET /VIDEO/<name> and /PHOTO/<name> from the SD
// card, with byte ranges, and /VIDEO/<name>_<code> for online play. It runs
// on its own threads and streams every body in chunks, so a file of any
// size costs a fixed amount of memory. Each request is logged on stderr
// when it ends, with the body bytes it was sent, so a test can tell what a
// client cost the camera.
class HttpFileServer
{
public:
    HttpFileServer(const SdCard& card, const HttpFaults& faults);
    ~HttpFileServer();

    // Binds to 127.0.0.1; returns the bound port, or -1.
    int bind(quint16 port);
    // Returns once the server accepts, or false when it did not come up.
    bool start();

private:
    void serve(const httplib::Request& request, httplib::Response& response) const;
    bool findFile(CardFolder folder, const QString& name, CardFile* file) const;

    const SdCard& m_Card;
    const HttpFaults& m_Faults;
    mutable HttpPacer m_Pacer;
    std::unique_ptr<httplib::Server> m_Server;
    std::thread m_Thread;
    std::atomic<bool> m_Stopping{false};
};
