// render-screens: draws the README's pictures of the main screens from the
// screen model, at the demo board's content.
//
//   render-screens --font FONT.psf[.gz] OUTDIR [NAME...]
//   render-screens --list
//
// Every stop of the tour the README shows (or the named ones, of any stop)
// becomes OUTDIR/NAME.png.
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "tools/screenshot/png_file.h"
#include "tools/screenshot/psf_font.h"
#include "tools/screenshot/screen_picture.h"
#include "tools/screenshot/screen_tour.h"

namespace {

// Returns 2 so that main can pass it straight on: a command line it cannot act on ends in 2, an
// exception while drawing in 1.
int Usage() {
  std::fprintf(stderr,
               "usage: render-screens --font FONT.psf[.gz] OUTDIR [NAME...]\n"
               "       render-screens --list\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv + 1, argv + argc);
  // Listing needs no font, so it is settled before the --font form is looked at; `--list` with
  // more after it gets the usage text.
  if (arguments.size() == 1 && arguments[0] == "--list") {
    for (const kav::TourStop& stop : kav::ScreenTour()) {
      std::printf("%-20s %s%s\n", stop.name.c_str(), stop.caption.c_str(),
                  stop.pictured ? " (README)" : "");
    }
    return 0;
  }
  if (arguments.size() < 3 || arguments[0] != "--font") return Usage();
  const std::string font_path = arguments[1];
  const std::string out_dir = arguments[2];
  // The size check above makes begin() + 3 valid; with exactly three arguments `wanted` is empty.
  const std::vector<std::string> wanted(arguments.begin() + 3, arguments.end());
  try {
    const kav::PsfFont font = kav::PsfFont::Load(font_path);
    const kav::ScreenPainter painter(font);
    bool any = false;
    std::string boxes;  // characters shown that the font lacks
    for (const kav::TourStop& stop : kav::ScreenTour()) {
      // Without names only pictured stops are taken. With names the flag no longer counts, so a
      // named stop is drawn whether the README shows it or not.
      bool take = wanted.empty() && stop.pictured;
      for (const std::string& name : wanted) take = take || name == stop.name;
      if (!take) continue;
      any = true;
      const std::string path = out_dir + "/" + stop.name + ".png";
      const kav::Screen screen = kav::CaptureStop(stop);
      for (int row = 1; row <= kav::Screen::kRows; ++row) {
        for (int column = 1; column <= kav::Screen::kColumns; ++column) {
          const char c = static_cast<char>(screen.At(row, column).character);
          // missing() covers all the bytes the font cannot draw, shown or not. A byte is kept here
          // only if it stands on a captured screen, and once however many cells hold it.
          if (painter.missing().find(c) != std::string::npos &&
              boxes.find(c) == std::string::npos) {
            boxes += c;
          }
        }
      }
      kav::WritePng(painter.Paint(screen), path);
      std::printf("%s\n", path.c_str());
    }
    if (!any) {
      std::fprintf(stderr, "render-screens: no such screen; --list names them\n");
      return 2;
    }
    // Boxes are only a warning: the pictures are written by now and the exit code stays 0.
    if (!boxes.empty()) {
      std::fprintf(stderr, "render-screens: %s has no glyph for %s, drawn as a box\n",
                   font_path.c_str(), kav::Cp437ToUtf8(boxes).c_str());
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "render-screens: %s\n", error.what());
    return 1;
  }
  return 0;
}
