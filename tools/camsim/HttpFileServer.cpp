#include "tools/camsim/HttpFileServer.h"

#include "protocol/OnlinePlayCode.h"
#include "tools/camsim/GzipBomb.h"

#include <QDebug>
#include <QLocale>

#include <httplib.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

// Large enough for loopback throughput, small enough to stay a fixed cost.
constexpr size_t ChunkBytes = 1 << 20;
constexpr auto StallTime = std::chrono::seconds(60);
constexpr auto StallStep = std::chrono::milliseconds(50);
constexpr auto StartTime = std::chrono::seconds(5);
// An oversized answer ends here if the client never does: just past the
// most a client may take without a listed size.
constexpr qint64 OversizeEndBytes = (64LL << 30) + (1 << 20);

enum class BodyFault { None, Break, Stall };

// One response body while it streams. offset 0 of the body is byte start of
// the file.
struct BodyStream {
    int fd = -1; // -1: the bytes are synthetic
    const SyntheticVideos* synthetic = nullptr;
    qint64 start = 0;
    size_t half = 0;
    BodyFault fault = BodyFault::None;
    qint64 dropAfter = -1; // the connection closes after this many body bytes; -1 never
    std::vector<char> buffer;
    std::vector<char> zeros; // what follows the file in an oversized answer
    // For the log line written when the request ends.
    std::string path;
    std::string range;
    int status = 0;
    qint64 sent = 0;

    ~BodyStream()
    {
        if (fd >= 0)
            ::close(fd);
        qDebug().noquote() << QStringLiteral("camsim: http %1 range=%2 status=%3 sent=%4")
                                  .arg(QString::fromStdString(path),
                                       range.empty() ? QStringLiteral("-") : QString::fromStdString(range))
                                  .arg(status)
                                  .arg(sent);
    }
};

struct ByteRange {
    qint64 first = 0;
    qint64 last = -1;
};

enum class RangeRequest { Whole, Part, Unsatisfiable };

// Understands one "bytes=" range; any other form is ignored and the whole
// file is sent, as HTTP allows.
RangeRequest parseRange(const std::string& header, qint64 size, ByteRange* range)
{
    const QString text = QString::fromStdString(header).trimmed();
    if (!text.startsWith(QLatin1String("bytes=")) || text.contains(QLatin1Char(',')))
        return RangeRequest::Whole;
    const QString bounds = text.mid(6);
    const int dash = bounds.indexOf(QLatin1Char('-'));
    if (dash < 0)
        return RangeRequest::Whole;
    const QString firstText = bounds.left(dash).trimmed();
    const QString lastText = bounds.mid(dash + 1).trimmed();
    bool lastOk = true;
    const qint64 last = lastText.isEmpty() ? size - 1 : lastText.toLongLong(&lastOk);
    if (!lastOk || last < 0)
        return RangeRequest::Whole;
    if (firstText.isEmpty()) {
        if (lastText.isEmpty())
            return RangeRequest::Whole;
        if (last == 0 || size == 0)
            return RangeRequest::Unsatisfiable;
        *range = {std::max<qint64>(0, size - last), size - 1};
        return RangeRequest::Part;
    }
    bool firstOk = false;
    const qint64 first = firstText.toLongLong(&firstOk);
    if (!firstOk || first < 0 || (!lastText.isEmpty() && last < first))
        return RangeRequest::Whole;
    if (first >= size)
        return RangeRequest::Unsatisfiable;
    *range = {first, std::min(last, size - 1)};
    return RangeRequest::Part;
}

const char* contentType(const QString& name)
{
    if (name.endsWith(QLatin1String(".mp4"), Qt::CaseInsensitive))
        return "video/mp4";
    if (name.endsWith(QLatin1String(".jpg"), Qt::CaseInsensitive))
        return "image/jpeg";
    return "application/octet-stream";
}

// What names this version of a file, as a web server derives it: its size
// and modification time. A file replaced under its name gets another.
std::string entityTag(const CardFile& file)
{
    return QStringLiteral("\"%1-%2\"")
        .arg(file.size, 0, 16)
        .arg(file.modified.toMSecsSinceEpoch(), 0, 16)
        .toStdString();
}

std::string httpDate(const QDateTime& time)
{
    return QLocale::c()
        .toString(time.toUTC(), QStringLiteral("ddd, dd MMM yyyy hh:mm:ss 'GMT'"))
        .toStdString();
}

// Holds the answer back, with its connection open, until the stall has
// lasted its time, its switch is turned off or the server stops; true when
// the answer may go on.
bool waitOutStall(const std::atomic<bool>& stallSwitch, const std::atomic<bool>& stopping)
{
    const auto end = std::chrono::steady_clock::now() + StallTime;
    while (std::chrono::steady_clock::now() < end && stallSwitch && !stopping)
        std::this_thread::sleep_for(StallStep);
    return !stopping;
}

bool writeCounted(BodyStream& body, const char* bytes, size_t length, httplib::DataSink& sink)
{
    if (!sink.write(bytes, length))
        return false;
    body.sent += static_cast<qint64>(length);
    return true;
}

bool writeChunk(BodyStream& body, size_t offset, size_t length, httplib::DataSink& sink)
{
    const qint64 position = body.start + static_cast<qint64>(offset);
    if (body.fd < 0) {
        qint64 available = 0;
        const char* bytes = body.synthetic->bytesAt(position, &available);
        return writeCounted(body, bytes, std::min(length, static_cast<size_t>(available)), sink);
    }
    const ssize_t read = ::pread(body.fd, body.buffer.data(), length, position);
    return read > 0 && writeCounted(body, body.buffer.data(), static_cast<size_t>(read), sink);
}

// The file, then zeros in chunks, with no length announced: only the client
// can tell that the answer has outgrown the listing.
void serveOversized(const std::shared_ptr<BodyStream>& body, qint64 size, const char* type,
                    const std::atomic<bool>* stopping, httplib::Response& response)
{
    response.status = 200;
    body->status = 200;
    body->zeros.assign(ChunkBytes, '\0');
    response.set_chunked_content_provider(type, [body, size, stopping](size_t offset, httplib::DataSink& sink) {
        const qint64 sent = static_cast<qint64>(offset);
        if (*stopping || sent >= OversizeEndBytes) {
            sink.done();
            return true;
        }
        if (sent < size)
            return writeChunk(*body, offset, static_cast<size_t>(std::min<qint64>(size - sent, ChunkBytes)), sink);
        return writeCounted(*body, body->zeros.data(), body->zeros.size(), sink);
    });
}

}  // namespace

HttpFileServer::HttpFileServer(const SdCard& card, const HttpFaults& faults)
    : m_Card(card), m_Faults(faults), m_Server(std::make_unique<httplib::Server>())
{
    const HttpFaults* switches = &m_Faults;
    m_Server->set_pre_routing_handler([switches](const httplib::Request&, httplib::Response& response) {
        if (!switches->error)
            return httplib::Server::HandlerResponse::Unhandled;
        response.status = 500;
        return httplib::Server::HandlerResponse::Handled;
    });
    m_Server->Get(R"(/(VIDEO|PHOTO)/(.+))", [this](const httplib::Request& request, httplib::Response& response) {
        serve(request, response);
    });
}

HttpFileServer::~HttpFileServer()
{
    m_Stopping = true;
    m_Server->stop();
    if (m_Thread.joinable())
        m_Thread.join();
}

int HttpFileServer::bind(quint16 port)
{
    if (port == 0)
        return m_Server->bind_to_any_port("127.0.0.1");
    return m_Server->bind_to_port("127.0.0.1", port) ? port : -1;
}

bool HttpFileServer::start()
{
    m_Thread = std::thread([this] { m_Server->listen_after_bind(); });
    // Stopping a server that has not begun to run does nothing, so the
    // emulator is not ready until it runs.
    const auto end = std::chrono::steady_clock::now() + StartTime;
    while (!m_Server->is_running() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return m_Server->is_running();
}

bool HttpFileServer::findFile(CardFolder folder, const QString& name, CardFile* file) const
{
    if (m_Card.find(folder, name, file))
        return true;
    // Online play names the video followed by '_' and its code character.
    if (folder != CardFolder::Video || name.size() < 3 || name.at(name.size() - 2) != QLatin1Char('_'))
        return false;
    const QString video = name.left(name.size() - 2);
    return OnlinePlayCode(video) == name.back() && m_Card.find(folder, video, file);
}

void HttpFileServer::serve(const httplib::Request& request, httplib::Response& response) const
{
    const CardFolder folder = request.matches[1] == "VIDEO" ? CardFolder::Video : CardFolder::Photo;
    const QString name = QString::fromStdString(request.matches[2].str());
    // The library of this distribution answers a range past the end with a
    // broken 206; ranges are answered here, so its own range pass must see none.
    const_cast<httplib::Request&>(request).ranges.clear();
    auto body = std::make_shared<BodyStream>();
    body->path = request.path;
    body->range = request.get_header_value("Range");

    if (m_Faults.stallHeader) {
        qDebug().noquote() << "camsim: stalling before the header of" << name;
        if (!waitOutStall(m_Faults.stallHeader, m_Stopping))
            return;
    }
    CardFile file;
    if (!findFile(folder, name, &file)) {
        response.status = body->status = 404;
        return;
    }
    if (m_Faults.gzip) {
        // Whatever the client asked for, and whatever the file holds.
        response.status = body->status = 200;
        response.set_header("Content-Encoding", "gzip");
        const QByteArray& bomb = GzipBomb::body();
        response.set_content(bomb.constData(), size_t(bomb.size()), contentType(name));
        body->sent = bomb.size();
        return;
    }
    if (file.path.isEmpty()) {
        body->synthetic = &m_Card.synthetic();
    } else {
        body->fd = ::open(file.path.toLocal8Bit().constData(), O_RDONLY | O_CLOEXEC);
        if (body->fd < 0) {
            response.status = body->status = 404;
            return;
        }
        body->buffer.resize(ChunkBytes);
    }

    if (m_Faults.oversize) {
        serveOversized(body, file.size, contentType(name), &m_Stopping, response);
        return;
    }

    ByteRange range{0, file.size - 1};
    response.set_header("Accept-Ranges", "bytes");
    const std::string tag = entityTag(file);
    const std::string modified = httpDate(file.modified);
    response.set_header("ETag", tag);
    response.set_header("Last-Modified", modified);
    // A range of another version than the client's would splice two files:
    // If-Range turns it into the whole file.
    const std::string ifRange = request.get_header_value("If-Range");
    const bool sameVersion = ifRange.empty() || ifRange == tag || ifRange == modified;
    switch (parseRange(sameVersion ? request.get_header_value("Range") : std::string(), file.size, &range)) {
    case RangeRequest::Unsatisfiable:
        response.status = body->status = 416;
        response.set_header("Content-Range", "bytes */" + std::to_string(file.size));
        return;
    case RangeRequest::Part:
        qDebug().noquote() << "camsim: serving" << name << "from byte" << range.first;
        response.status = body->status = 206;
        response.set_header("Content-Range", "bytes " + std::to_string(range.first) + "-" +
                                                 std::to_string(range.last) + "/" + std::to_string(file.size));
        break;
    case RangeRequest::Whole:
        response.status = body->status = 200;
        break;
    }
    const size_t length = static_cast<size_t>(range.last - range.first + 1);
    if (length == 0) {
        response.set_content("", contentType(name));
        return;
    }
    body->start = range.first;
    body->half = length / 2;
    body->fault = m_Faults.breakBody ? BodyFault::Break : m_Faults.stallBody ? BodyFault::Stall : BodyFault::None;
    body->dropAfter = m_Faults.dropAfterBytes;

    const HttpFaults* switches = &m_Faults;
    const std::atomic<bool>* stopping = &m_Stopping;
    HttpPacer* pacer = &m_Pacer;
    response.set_content_provider(
        length, contentType(name),
        [body, switches, stopping, pacer](size_t offset, size_t left, httplib::DataSink& sink) {
            size_t chunk = std::min(left, ChunkBytes);
            if (body->dropAfter >= 0) {
                const size_t allowed = static_cast<size_t>(body->dropAfter);
                if (offset >= allowed) {
                    qDebug().noquote() << "camsim: dropping an HTTP connection after byte" << offset;
                    return false;
                }
                chunk = std::min(chunk, allowed - offset);
            }
            if (body->fault != BodyFault::None) {
                if (offset < body->half) {
                    chunk = std::min(chunk, body->half - offset);
                } else if (body->fault == BodyFault::Break) {
                    qDebug().noquote() << "camsim: breaking an HTTP body at byte" << offset;
                    return false;
                } else {
                    qDebug().noquote() << "camsim: stalling an HTTP body at byte" << offset;
                    body->fault = BodyFault::None;
                    if (!waitOutStall(switches->stallBody, *stopping))
                        return false;
                }
            }
            const qint64 rate = switches->throttle;
            if (rate > 0) {
                chunk = std::min(chunk, static_cast<size_t>(HttpPacer::chunkFor(rate)));
                if (!pacer->wait(static_cast<qint64>(chunk), rate, *stopping))
                    return false;
            }
            return writeChunk(*body, offset, chunk, sink);
        });
}

