#pragma once

// The sheets of a PDF drawn by Qt PDF, for tests that compare documents by
// what they show.

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QPdfDocument>
#include <QSize>
#include <QString>

#include <vector>

#include "sandbox.h"

namespace tarvano::pdf::test_support {

// Every sheet drawn at `size` pixels; the document is written to the
// sandbox as `name` first.
inline std::vector<QImage> pdfSheets(const QByteArray& pdf, const QString& name, QSize size) {
  const QString path = QString::fromStdString(test::sandboxDir()) + "/" + name;
  QFile f(path);
  if (f.open(QIODevice::WriteOnly)) f.write(pdf);
  f.close();
  QPdfDocument document;
  document.load(path);
  std::vector<QImage> sheets;
  for (int i = 0; i < document.pageCount(); ++i) sheets.push_back(document.render(i, size));
  return sheets;
}

}  // namespace tarvano::pdf::test_support
