#pragma once

// Small pieces the dasha, KP and avakahada sections share: the accent of the
// theme, plain-text labels in a style, the translation lookup of a widget
// and a layout that wraps its items into runs.

#include <QLayout>
#include <QList>
#include <QString>

#include "app_export.h"
#include "common_widgets/wrap_layout.h"
#include "styles/text_style.h"
#include "utils/translate_fn.h"

class QLabel;
class QWidget;

namespace tarvano::kundali_details::section_parts {

// A wrapping plain-text label in the style.
APP_EXPORT QLabel* styledText(const QString& text, const styles::TextStyle& style, const char* objectName,
                              QWidget* parent, Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter);
APP_EXPORT QLabel* styledText(const std::string& text, const styles::TextStyle& style, const char* objectName,
                              QWidget* parent, Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter);
// The same styling given to a label already made (of a QLabel subclass).
APP_EXPORT QLabel* styledText(QLabel* label, const styles::TextStyle& style, const char* objectName,
                              Qt::Alignment alignment);


// The wrapping row of the shared widgets.
using WrapFlowLayout = widgets::WrapLayout;

}  // namespace tarvano::kundali_details::section_parts
