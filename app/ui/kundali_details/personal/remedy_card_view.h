#pragma once

// The remedy card of the remedies section and of the embedded block.

#include <vector>

#include "features/kundali_details/remedies/remedy_cards.h"

class QWidget;
class QVBoxLayout;

namespace tarvano::kundali_details {

// One card: title, reason, then the steps two to a row on desktop-width
// windows (one per row below).
QWidget* remedyCardView(const RemedyCardText& card, QWidget* parent);

// One card per remedy, stretched across, 14 apart, into the layout.
void addRemedyCards(QVBoxLayout* layout, const std::vector<utils::Remedy>& remedies, QWidget* parent);

}  // namespace tarvano::kundali_details
