#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <functional>
#include <string>

#include "app_export.h"
#include "common_widgets/charts/dignity_mark.h"
#include "styles/text_style.h"
#include "utils/translate_fn.h"

class QObject;
class QPainter;
class QPaintDevice;
class QWidget;

// Painting helpers shared by the chart views. Every chart paints through a
// function taking a painter and a rectangle, so the same drawing serves a
// widget, an off-screen image and a PDF page; sizes are in the painter's
// logical units.
namespace tarvano::charts {

// A key or an English text in the language of the drawing.
using ChartTranslate = std::function<QString(const QString&)>;

// The translation of the widget's language (through the shared
// TranslationsManager); identity when the text has none.
APP_EXPORT ChartTranslate translatorFor(const QWidget* context);
// The same lookup in the engine's form.
APP_EXPORT utils::TranslateFn engineTranslator(const ChartTranslate& translate);

// The theme's tertiary colour, else its secondary colour.
APP_EXPORT QColor chartAccent();

// The style's font at a size of `px` logical units of the device, which
// may be fractional (chart texts scale with the chart).
APP_EXPORT QFont fontAt(const styles::TextStyle& style, double px, const QPaintDevice* device);

// Draws an image asset ("assets/images/...") into the target: stretched to
// it (the chart images are square), or with `contain` fitted inside it
// keeping its aspect ratio. On raster devices the image is resampled once
// per size and kept. A missing asset draws nothing and answers false.
APP_EXPORT bool drawAssetImage(QPainter& painter, const QRectF& target, const QString& assetPath,
                               bool contain = false);
// The decoded asset (null when missing), kept for the process.
APP_EXPORT QImage assetImage(const QString& assetPath);
// Starts decoding the assets not decoded yet on a worker, so the first
// paint that needs one finds it ready (or waits for that decode rather
// than decoding again). Large chart pictures take tens of milliseconds.
APP_EXPORT void preloadAssetImages(const QStringList& assetPaths);
// Whether a paint of the asset would find it decoded (or known missing)
// rather than wait for its decode.
APP_EXPORT bool assetImageReady(const QString& assetPath);
// Decodes the asset on a worker if it is not ready and calls `then` in
// context's thread once it is; never once context is gone.
APP_EXPORT void whenAssetImageReady(const QString& assetPath, QObject* context, std::function<void()> then);

// "Exalted" -> exalted, "Debilitated" -> debilitated, "Combust" ->
// combust, anything else none.
APP_EXPORT DignityMark dignityMarkOf(const std::string& strengthStatus);

// A circular "restart" arrow in the rectangle.
APP_EXPORT void paintRestartGlyph(QPainter& painter, const QRectF& rect, const QColor& color);

}  // namespace tarvano::charts
