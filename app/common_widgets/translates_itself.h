#pragma once

namespace tarvano::widgets {

// Pages look their texts and colours up when they are built, so a change
// of the app language or theme builds the open pages again. A page that
// follows the change itself, or that must not be built twice, carries this
// property set to true.
inline constexpr char kTranslatesItselfProperty[] = "translatesItself";

}  // namespace tarvano::widgets
