#pragma once

// qpdf's output written straight into a byte array, without a buffer of
// its own to copy from. For the modules that link libqpdf (header only:
// they link nothing of App).

#include <qpdf/Pipeline.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>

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

// `doc` written whole into bytes. Its streams are compressed already: they
// are copied as they are, instead of inflated and deflated again.
inline QByteArray writeQpdfBytes(QPDF& doc, qsizetype expected = 0) {
  QByteArray written;
  QpdfByteArrayPipeline pipeline(written, expected);
  QPDFWriter writer(doc);
  writer.setOutputPipeline(&pipeline);
  writer.setStreamDataMode(qpdf_s_preserve);
  writer.write();
  return written;
}

}  // namespace tarvano::pdf
