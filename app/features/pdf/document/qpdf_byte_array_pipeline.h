#pragma once

// qpdf's output written straight into a byte array, without a buffer of
// its own to copy from. For the modules that link libqpdf (header only:
// they link nothing of App).

#include <qpdf/Pipeline.hh>

#include <QByteArray>

namespace tarvano::pdf {

class QpdfByteArrayPipeline final : public Pipeline {
 public:
  // `expected` bytes are reserved up front.
  explicit QpdfByteArrayPipeline(QByteArray& out, qsizetype expected = 0) : Pipeline("document bytes", nullptr), out_(out) {
    if (expected > 0) out_.reserve(expected);
  }
  void write(unsigned char const* data, size_t len) override {
    out_.append(reinterpret_cast<const char*>(data), static_cast<qsizetype>(len));
  }
  void finish() override {}

 private:
  QByteArray& out_;
};

}  // namespace tarvano::pdf
