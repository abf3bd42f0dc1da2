/*
 * Edits record 0 of the open menu file on a framed screen of nine rows. PromptEditor builds a
 * Prompt, which hands RunScreen its callbacks for drawing, loading and the five keys. Load fills
 * loaded_, record_ and highlight_ from the file; keys A to D then work on record_ and highlight_
 * in memory. Exit joins the two again and saves, passing loaded_ along as the bytes the file is
 * expected to hold.
 */
#include "menus/prompt_editor.h"

#include <string>
#include <vector>

#include "menus/frame_edits.h"
#include "menus/menu_colours.h"
#include "menus/menu_file_gone.h"
#include "menus/menu_frame.h"
#include "menus/menu_rebuild.h"
#include "platform/safe_text.h"
#include "records/menu_encodings.h"
#include "records/menu_record.h"
#include "terminal/ansi.h"
#include "terminal/screen_kit.h"

namespace kav {
namespace {

// The Data text that suppresses the prompt. The screen shows it as "Yes", the answer to
// "Suppress".
constexpr char kSuppressed[] = "/NO";
constexpr int kAttributeCount = 128;

// The order is fixed by the code that fills the rows in: the text goes in from row 3, the samples
// on rows 5 and 6, the suppress answer on row 7. A row put in above them means changing those
// numbers too.
std::vector<std::string> PromptScreenRows() {
  const std::string frame = ansi::kBrightCyan;
  auto row = [&](std::vector<FramePiece> pieces) { return FrameRow(frame, pieces); };
  return {
      FrameTop(ansi::kReset + frame, frame),
      row({FrameLabel(2, 'A', " Display  :")}),
      FrameLongTextRow(frame, 70),
      FrameLongTextRow(frame, 65),
      row({FrameLabel(2, 'B', " Colour   :")}),
      row({FrameLabel(2, 'C', " Highlight:")}),
      row({FrameLabel(2, 'D', " Suppress :")}),
      row({FrameLabel(2, 'X', " Exit")}),
      FrameBottom(frame),
  };
}

class Prompt {
 public:
  explicit Prompt(MenuSession& session) : session_(session), terminal_(session.terminal) {}

  void Run() {
    ScreenSpec screen_spec;
    screen_spec.draw = [this] { DrawScreen(); };
    screen_spec.draw_values = [this] { Load(); };
    screen_spec.before_key = [this] { EraseKeyEcho(terminal_); };
    screen_spec.erase_echo = false;
    screen_spec.keys = {
        {'A', Changes::kNothing, [this](char) { return EditText(); }},
        {'B', Changes::kNothing, [this](char) { return StepColour(); }},
        {'C', Changes::kNothing, [this](char) { return StepHighlight(); }},
        {'D', Changes::kNothing, [this](char) { return ToggleSuppress(); }},
        {'X', Changes::kNothing, [this](char) { return Exit(); }},
    };
    RunScreen(terminal_, screen_spec);
  }

 private:
  void DrawScreen() {
    terminal_.ClearBoth();
    session_.ShowStatusLine();
    for (const std::string& row : PromptScreenRows()) terminal_.WriteLineBoth(row);
    terminal_.WriteBoth(SelectPromptText(SelectAfter::kFreshScreen));
  }

  // Reads record 0 and shows it; a missing file is reported and the record
  // in memory stays as it was.
  void Load() {
    const std::string& name = session_.menu_file_name;
    if (!session_.files.Exists(name)) {
      // On row 23, where the key loop's erasing of the echo does not reach it.
      terminal_.GotoBoth(1, 23);
      terminal_.WriteLineBoth("Error opening: " + SafeText(name));
      return;
    }
    loaded_ = session_.files.ReadAt(name, 0, kMenuRecordSize);
    record_ = DecodeMenuRecord(loaded_);
    // Kept apart from record_ while it is stepped; Exit puts it back.
    highlight_ = record_.ActionType;
    terminal_.WriteBoth(FrameLongText(3, record_.Display.view()) + ColourSample() +
                        HighlightSample() + SuppressText());
  }

  // The label ends in column 15, so column 17 leaves one blank after it. The closing reset keeps
  // the sample's colour out of whatever is written next.
  std::string ColourSample() const {
    return LineColour(record_.Foreground, record_.Background) + ansi::At(17, 5) + "COLOUR" +
           ansi::kReset;
  }
  std::string HighlightSample() const {
    return AttributeColour(highlight_) + ansi::At(17, 6) + "COLOUR" + ansi::kReset;
  }
  std::string SuppressText() const {
    // The blank after "No" covers the "s" of an earlier "Yes".
    if (record_.Data.empty()) return ansi::At(17, 7) + ansi::kBrightWhite + "No ";
    if (record_.Data.view() == kSuppressed) return ansi::At(17, 7) + ansi::kBrightWhite + "Yes";
    // Data with some other text is neither answer, so the place stays blank on a fresh frame.
    return "";
  }

  After EditText() {
    EditFrameLongText(session_, 3, record_.Display);
    return After::kStay;
  }

  After StepColour() {
    StepColourPair(terminal_, record_, [this] { return ColourSample(); });
    return After::kStay;
  }

  After StepHighlight() {
    StepWithPlusAndMinus(terminal_, [this](char key) {
      // A stored attribute past 127 steps into the range: "+" to 0, "-" to 127.
      if (key == '+') highlight_ = highlight_ >= kAttributeCount - 1 ? 0 : highlight_ + 1;
      if (key == '-') {
        // 0 and anything from 128 up go to 127, so 200 does not creep down through 199.
        highlight_ = (highlight_ == 0 || highlight_ >= kAttributeCount) ? kAttributeCount - 1
                                                                        : highlight_ - 1;
      }
      return HighlightSample();
    });
    return After::kStay;
  }

  // Any text in Data counts as set: "/NO" and an unknown text are both emptied by the first press,
  // and the next press puts in "/NO". The unknown text does not come back by toggling.
  After ToggleSuppress() {
    record_.Data.Set(record_.Data.empty() ? kSuppressed : "");
    terminal_.WriteBoth(SuppressText());
    return After::kStay;
  }

  After Exit() {
    if (!AskYesNo(terminal_, YesOrNoQuestion("Save this line? "))) return After::kLeave;
    const std::string& name = session_.menu_file_name;
    if (!session_.files.Exists(name)) {
      RefuseSaveIntoGoneMenu(session_, "the prompt");
      return After::kLeave;
    }
    // highlight_ is 0 to 255 here, as a stored value past 127 is kept if it was never stepped, so
    // the mask loses nothing.
    record_.ActionType = static_cast<uint8_t>(highlight_ & 0xFF);
    // Another node may have changed the prompt since it was read, as the
    // line editor's save finds a changed line (and asks the same).
    std::string expected = loaded_;
    for (;;) {
      std::string on_disk;
      const LineSave saved =
          SaveMenuLine(session_.files, name, 0, expected, EncodeMenuRecord(record_), &on_disk);
      if (saved == LineSave::kSaved) break;
      // A file gone by now ends the save without asking, as there is no line to overwrite.
      if (saved == LineSave::kGone ||
          !AskYesNo(
              terminal_,
              YesOrNoQuestion("Menu line changed on disk since it was loaded! Overwrite it? "))) {
        return After::kLeave;
      }
      // The "Y" covers only the bytes just found on disk. The next attempt expects those, so yet
      // another change in between asks again.
      expected = on_disk;
    }
    session_.log.LogLine("Prompt changed");
    return After::kLeave;
  }

  MenuSession& session_;
  Terminal& terminal_;
  std::string loaded_;  // record 0's bytes as they were read
  MenuRecord record_;
  int highlight_ = 0;
};

}  // namespace

// The callbacks hold the Prompt's address; the temporary lives until Run returns, which is as long
// as they are needed.
void PromptEditor(MenuSession& session) { Prompt(session).Run(); }

}  // namespace kav
