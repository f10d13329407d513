#include "features/pdf/pdf_chart_labels.h"

#include "text/utf8_codec.h"
#include "utils/planet_abbreviation.h"

namespace tarvano::pdf {

bool pdfFontCanDraw(std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    if (text::decodeUtf8(text, pos) >= 0x250) return false;
  }
  return true;
}

std::string pdfPlanetLabel(std::string_view name, const utils::TranslateFn& tr) {
  return utils::planetAbbreviation(name, tr);
}

std::optional<TextSpec> pdfChartLabelSpec(const std::string& label, bool highlighted, bool isGeneral) {
  if (label.empty() || pdfFontCanDraw(label)) return std::nullopt;
  TextSpec spec;
  spec.text = label;
  spec.fontSize = isGeneral ? 6 : 8;
  spec.bold = highlighted;
  spec.underline = highlighted;
  spec.color = highlighted ? kPdfHighlightRed : kPdfBlack;
  spec.maxWidth = 40;
  spec.maxHeight = 20;
  return spec;
}

TextSpecs kundaliChartLabelSpecs(const utils::TranslateFn& tr, const models::PlanetsList& planets) {
  TextSpecs specs;
  for (const auto& planet : planets) {
    const std::string label = pdfPlanetLabel(planet && planet->name ? *planet->name : std::string(), tr);
    for (bool isGeneral : {true, false}) {
      for (bool highlighted : {true, false}) {
        if (auto spec = pdfChartLabelSpec(label, highlighted, isGeneral)) specs.push_back(std::move(*spec));
      }
    }
  }
  return specs;
}

TextSpec manglikMarsLabelSpec(const utils::TranslateFn& tr) { return TextSpec::caption(tr("mars"), 60); }

}  // namespace tarvano::pdf
