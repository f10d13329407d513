#pragma once

// Paints the pages of one document on a thread of its own, in the order
// they are given, and finishes the document there: the window's thread
// only assembles the pages (their blocks), while the painting, the image
// compression and the serialisation run beside it. Answers come back on
// the application's thread, from its event loop; the writer is made and
// used there.
//
// The blocks of a page must not change once handed over (they never do:
// every block holds copies of its images and texts).

#include <QByteArray>

#include <exception>
#include <functional>
#include <memory>

#include "app_export.h"
#include "features/pdf/common/pdf_page_frame.h"
#include "features/pdf/document/pdf_document.h"

namespace tarvano::pdf {

class APP_EXPORT PdfPageWriter {
 public:
  explicit PdfPageWriter(PdfDocumentInfo info);
  // Pages not painted yet are dropped and no answer comes any more; waits
  // only for the page in hand, whose answer is not given.
  ~PdfPageWriter();
  PdfPageWriter(const PdfPageWriter&) = delete;
  PdfPageWriter& operator=(const PdfPageWriter&) = delete;

  // Paints the page after those given before; `painted` gets the number of
  // sheets it added, or the failure (later pages are then not painted).
  void add(PdfPage page, std::function<void(int sheets, std::exception_ptr error)> painted);
  // Ends the document once every page given is painted; `done` gets its
  // bytes and sheet count, or the failure. Once only. `around`, when set,
  // runs the serialisation it is given (on the writer's thread) and
  // returns its bytes, to time it.
  using Serialise = std::function<QByteArray(const std::function<QByteArray()>&)>;
  void finish(std::function<void(QByteArray pdf, int pageCount, std::exception_ptr error)> done,
              Serialise around = {});

  // Pages given whose answer has not come yet.
  int pending() const { return pending_; }

 private:
  struct Worker;
  // The writer may go inside one of its answers: an answer still queued
  // then finds `alive_` gone.
  std::shared_ptr<bool> alive_;
  std::shared_ptr<Worker> worker_;
  int pending_ = 0;
};

}  // namespace tarvano::pdf
