#pragma once

// The texts of the Varshaphal page: the annual chart of the year of age at
// the document's instant, its office lords and the next four annual charts.

#include <optional>
#include <string>
#include <vector>

#include "features/kundali_details/analyses/varshaphal_rows.h"
#include "features/pdf/pdf_tables.h"

namespace tarvano::varshaphal {
struct VarshaphalChart;
}

namespace tarvano::pdf {

using VarshaphalField = kundali_details::LabelValue;
using VarshaphalYearRow = kundali_details::VarshaphalUpcomingRow;

// "DD/MM/YYYY  HH:MM" of the instant's own fields.
std::string varshaphalInstant(const DateTime& instant);

struct VarshaphalPdfData {
  std::vector<VarshaphalField> current;
  std::vector<VarshaphalField> lords;
  std::vector<VarshaphalYearRow> upcoming;
};

// `charts`: the annual charts from the age at the document's instant on, the
// first being the running year.
VarshaphalPdfData readVarshaphal(const std::vector<varshaphal::VarshaphalChart>& charts,
                                 const utils::TranslateFn& tr);

HybridTable<VarshaphalField> varshaphalFieldTable(const std::vector<VarshaphalField>& fields, double labelWidth);
HybridTable<VarshaphalYearRow> varshaphalUpcomingTable(const std::vector<VarshaphalYearRow>& rows,
                                                       const utils::TranslateFn& tr);

TextPieces varshaphalPagePieces(const VarshaphalPdfData& data, const utils::TranslateFn& tr);

}  // namespace tarvano::pdf
