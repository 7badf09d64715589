#pragma once

#include <QByteArray>

// A gzip stream of about a mebibyte that inflates to a gibibyte of zeros:
// what a hostile camera sends to a client that inflates whatever it gets.
// Built once, on first use, in a few milliseconds.
namespace GzipBomb {

constexpr qint64 InflatedBytes = 1LL << 30;

const QByteArray& body();

}  // namespace GzipBomb
