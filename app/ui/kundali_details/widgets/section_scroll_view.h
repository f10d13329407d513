#pragma once

#include <QHash>
#include <QScrollArea>
#include <QString>

#include "app_export.h"
#include "providers/kundali_providers/current_kundali_providers.h"

namespace tarvano::kundali_details {

// The scroll offsets a page keeps for its sections, one per storage key
// (storageKeyFor), for as long as the page lives.
using SectionScrollOffsets = QHash<QString, int>;

// A vertical scroll view around a section view. Its offset is written to
// the page's offsets under storageKeyFor(isPersonal, section) as the user
// scrolls, and restored from there as soon as the content is tall enough,
// so every section comes back where it was left, separately for personal
// charts and pairs.
class APP_EXPORT SectionScrollView : public QScrollArea {
 public:
  // A null child leaves the view empty until setContent.
  SectionScrollView(kundali::KundaliDetailsType section, bool isPersonal, QWidget* child,
                    SectionScrollOffsets* offsets, QWidget* parent = nullptr);
  ~SectionScrollView() override;

  // Shows the child. A child built with viewport() as its parent is not
  // moved, so Qt does not style the whole section a second time.
  void setContent(QWidget* child);

  // Joins `layout` (which shows no other widget beside this view) and, when
  // its widget is on screen, takes its place there at once, so the content
  // set next is laid out at the viewport's own size only: left to the
  // layout's next pass, the view still has a default size while the content
  // is set, and every text of it would be measured at that width first.
  void placeIn(QLayout* layout);

  const QString& storageKey() const { return key_; }
  // Stops writing offsets and goes away on the next turn of the event loop:
  // the page replaces the view while one of its own events may still run.
  void retire();

 private:
  void rangeChanged(int maximum);
  void valueChanged(int value);

  QString key_;
  SectionScrollOffsets* offsets_;
  // The offset still to be restored; -1 once restored or overtaken by the user.
  int pending_ = -1;
  bool restoring_ = false;
};

// The rounded frame the sections show in: on the desktop page the frame
// around the scroll view, on the phone page the box inside it. Painted by
// the frame itself: a style sheet on it would style every widget of every
// section through the style sheet machinery.
APP_EXPORT QFrame* sectionFrame(QWidget* parent);
APP_EXPORT QFrame* phoneSectionBox(QWidget* parent);

}  // namespace tarvano::kundali_details
