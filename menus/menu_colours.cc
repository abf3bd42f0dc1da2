/*
 * Joins a reset, a foreground part and a background part into one colour sequence. The reset comes
 * first so that brightness or background from earlier text does not carry over.
 */
#include "menus/menu_colours.h"

#include "terminal/ansi.h"

namespace kav {
namespace {

// The ANSI colour of each PC colour number 0-7.
constexpr int kAnsiOrder[8] = {0, 4, 2, 6, 1, 5, 3, 7};

std::string ForegroundSequence(int foreground) {
  if (foreground < 0 || foreground > 15) return "";
  // 9 & 7 is 1, whose ANSI colour is 4, so 9 gives 34 with the bold 1 added.
  const int ansi_colour = 30 + kAnsiOrder[foreground & 7];
  return foreground >= 8 ? ansi::Sgr({ansi_colour, 1}) : ansi::Sgr({ansi_colour});
}

std::string BackgroundSequence(int background) {
  if (background < 0 || background > 7) return "";
  return ansi::Sgr({40 + kAnsiOrder[background]});
}

}  // namespace

std::string LineColour(int foreground, int background) {
  return ansi::kReset + ForegroundSequence(foreground) + BackgroundSequence(background);
}

std::string AttributeColour(int attribute) {
  if (attribute < 0 || attribute > 127) return "";
  std::string colour = ansi::kReset + ForegroundSequence(attribute % 16);
  // For 1 to 15 the reset alone stands for the background; 30 is 16 + 14 and adds blue.
  if (attribute == 0 || attribute >= 16) colour += BackgroundSequence(attribute / 16);
  return colour;
}

}  // namespace kav
