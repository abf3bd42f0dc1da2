/*
 * Lets the sysop read text files a page at a time, with commands to skip, jump, search and change
 * the colour. Run alternates between OpenFile, which asks for a name, opens the file and counts
 * its lines, and ShowFile, which lists it until its end or until N at the "More?" prompt. The
 * reader's position and current_, the number of lines passed, must move together, since the prompt
 * and the limits of skipping depend on it. countdown_ decides when a page is full, and the listing
 * goes on from wherever a command has left the reader.
 */
#include "viewers/text_viewer.h"

#include <algorithm>
#include <memory>
#include <string>

#include "platform/decimal.h"
#include "platform/text.h"
#include "records/marker_files.h"
#include "terminal/ansi.h"
#include "terminal/screen_kit.h"
#include "viewers/dos_text_reader.h"
#include "viewers/file_line.h"
#include "viewers/line_count.h"
#include "viewers/text_search.h"
#include "viewers/viewer_screen.h"

namespace kav {
namespace {

using ansi::kBrightBlue;
using ansi::kBrightCyan;
using ansi::kBrightGreen;
using ansi::kBrightRed;
using ansi::kBrightWhite;
using ansi::kBrightYellow;
using ansi::kReset;

constexpr int64_t kPageLines = 20;
constexpr size_t kNameLength = 45;
constexpr size_t kSearchLength = 40;
// Entries of skip and goto: five digits, more when the total has more.
constexpr int kCountDigits = 5;

// The bright colour of a digit of the colour choice, "1" red to "7" white.
std::string ChoiceColour(int digit) { return ansi::Sgr({30 + digit, 1}); }

class TextViewer {
 public:
  explicit TextViewer(ProgramContext& context)
      : context_(context), terminal_(context.terminal), editors_(context.editors) {}

  void Run() {
    while (OpenFile()) ShowFile();
    // Leaving either viewer erases the users-unlocked marker, as every
    // ending of the run does (records/marker_files.h): the reset of locked
    // users lasts only until then. Not the run's ending step: the run goes on.
    if (reached_end_) EraseUnlockedMarker(context_.files);
  }

 private:
  // --- The filename prompt ---

  // Until a file is open (true) or the name is empty (false).
  bool OpenFile() {
    bool opened = false;
    CommandScreenSpec screen_spec;
    // Runs each time the prompt is drawn, so non-stop mode and the last search text end with the
    // file they were used on. The colour and the counters are set only once a file has opened.
    screen_spec.draw = [this] {
      terminal_.ClearBoth();
      terminal_.SetNoEcho(true);
      non_stop_ = false;
      search_.clear();
      WriteViewerHeading(terminal_, "File Viewer - Kav-Edit By: Orvel Dansky");
      terminal_.WriteBoth(std::string(kBrightWhite) + "Enter Filename <Enter To Exit> ->");
    };
    screen_spec.ask = [this]() -> std::optional<std::string> {
      return editors_.InputLine(kNameLength, "", "");
    };
    // The entry is a file's name; an empty one leaves.
    screen_spec.other = [this, &opened](const std::string& name) {
      if (name.empty()) return After::kLeave;
      if (!context_.files.Exists(name)) {
        terminal_.WriteLineBoth("");
        terminal_.WriteLineBoth(std::string(kBrightWhite) + "File Not Found ...");
        context_.log.LogLine("File Viewer: File Not Found - " + UpperString(name));
        terminal_.PressEnter();
        return After::kRedraw;
      }
      context_.log.LogLine("File Viewer: Loaded File - " + UpperString(name));
      file_ = context_.files.OpenForReading(name, 1);
      // The reader works on *file_, so the file is opened first, and CloseFile drops the two in
      // the opposite order.
      reader_ = std::make_unique<DosTextReader>(*file_);
      terminal_.WriteLineBoth("");
      terminal_.WriteBoth(std::string(kBrightWhite) + "Reading File ...");
      // Counting reads the file through, which is why the reader is rewound before the listing.
      // The total is the limit that skip and goto check against.
      total_ = CountViewerLines(*reader_);
      terminal_.ClearBoth();
      reader_->Rewind();
      countdown_ = kPageLines;
      colour_ = kBrightWhite;
      current_ = 0;
      opened = true;
      return After::kLeave;
    };
    RunCommandScreen(screen_spec);
    return opened;
  }

  void CloseFile() {
    reader_.reset();
    file_.reset();
  }

  // --- Paging ---

  void ShowFile() {
    ListScreenSpec screen_spec;
    screen_spec.show_line = [this] { ShowNextLine(); };
    // In non-stop mode countdown_ runs on below zero; the flag keeps its passing through 0 from
    // stopping the listing.
    screen_spec.page_full = [this] { return countdown_ == 0 && !non_stop_; };
    screen_spec.page_end = [this] {
      WriteMorePrompt();
      // N closes the file without setting reached_end_, which only the end of a listing sets.
      if (WaitAtPrompt()) return After::kStay;
      CloseFile();
      return After::kLeave;
    };
    screen_spec.at_end = [this] { return reader_->AtEnd(); };
    screen_spec.list_end = [this] {
      terminal_.WriteLineBoth("");
      terminal_.WriteLineBoth(std::string(kBrightCyan) + "End Of File ..." + kReset);
      terminal_.PressEnter();
      CloseFile();
      reached_end_ = true;
      return After::kLeave;
    };
    RunListScreen(screen_spec);
  }

  // Counts the line before reading it, so it must be called only while the reader is not at the
  // end; the loop in Search checks that itself.
  void ShowNextLine() {
    ++current_;
    --countdown_;
    WriteFileLine(terminal_, colour_, reader_->ReadLine());
  }

  void WriteMorePrompt() {
    terminal_.WriteBoth(std::string(kBrightBlue) + "Lines Read: " + kBrightGreen + "[" +
                        kBrightRed + std::to_string(current_) + kBrightWhite + "/" + kBrightRed +
                        std::to_string(total_) + kBrightGreen + "] " + kBrightYellow + "More? " +
                        kBrightWhite + "[" + kBrightCyan + "Y/n/f/s/g/c/=/?" + kBrightWhite + "]" +
                        kReset);
  }

  // The keys of the "More?" prompt; false when the sysop said N.
  bool WaitAtPrompt() {
    bool quit = false;
    // Wraps a command as a key handler that ends the wait afterwards, so the listing goes on. F
    // differs: a finished search has written its own page, and the wait continues.
    auto ends = [](auto action) {
      return [action](char) {
        action();
        return After::kLeave;
      };
    };
    ScreenSpec screen_spec = PromptKeys();
    screen_spec.keys = {
        {'=', Changes::kNothing, ends([this] { non_stop_ = true; })},
        {'F', Changes::kNothing, [this](char) { return Search() ? After::kStay : After::kLeave; }},
        {'C', Changes::kNothing, ends([this] { ChooseColour(); })},
        {'G', Changes::kNothing, ends([this] { GoToLine(); })},
        {'S', Changes::kNothing, ends([this] { SkipLines(); })},
        {'?', Changes::kNothing, ends([this] { ShowHelp(); })},
        {'N', Changes::kNothing, ends([&quit] { quit = true; })},
        {'Y', Changes::kNothing, ends([] {})},
        {'\r', Changes::kNothing, ends([] {})},
    };
    RunScreen(terminal_, screen_spec);
    if (quit) {
      terminal_.PressEnter();
      return false;
    }
    // Whichever key ended the wait, a full page of 20 lines is allowed next, even after a refused
    // entry.
    countdown_ = kPageLines;
    terminal_.WriteLineBoth("");
    return true;
  }

  // --- The prompt's commands ---

  size_t CountEntryLength() const {
    // A total of 800 still gives five places, while 1234567 gives seven, so the highest line
    // number can always be typed.
    return static_cast<size_t>(std::max(kCountDigits, DigitsOf(total_)));
  }

  // Returns nothing, so a command can refuse and leave in one statement. The commands call it
  // before the reader or current_ has moved.
  void Refuse(const char* message) {
    terminal_.WriteLineBoth("");
    terminal_.WriteLineBoth(std::string(kBrightWhite) + message);
    terminal_.PressEnter();
  }

  void SkipLines() {
    // With 20 of 100 lines read this is 80, and exactly 80 is accepted: the reader then stands at
    // the end.
    const int64_t most = total_ - current_;
    terminal_.WriteLineBoth("");
    terminal_.WriteBoth(std::string(kBrightWhite) +
                        "Advance How Many Lines? (Max = " + std::to_string(most) + ") ->");
    const std::string entry = editors_.InputLine(CountEntryLength(), "", "1234567890");
    if (entry.empty()) return;
    const int64_t count = CountOfDigits(entry);
    if (count <= 0) return Refuse("Invalid Number Entered");
    if (count > most) return Refuse("That would take file past end of file");
    reader_->SkipLines(count);
    current_ += count;
  }

  void GoToLine() {
    terminal_.WriteLineBoth("");
    terminal_.WriteBoth(std::string(kBrightWhite) +
                        "Go To What Line? (Max = " + std::to_string(total_) + ") ->");
    const std::string entry = editors_.InputLine(CountEntryLength(), "", "1234567890");
    if (entry.empty()) return;
    const int64_t line = CountOfDigits(entry);
    if (line <= 0) return Refuse("Invalid Number Entered");
    if (line > total_) return Refuse("That would take file past end of file");
    reader_->Rewind();
    reader_->SkipLines(line);
    current_ = line;
  }

  // True when a search was made (its own prompt may stand on the screen),
  // false when it was abandoned with an empty search text.
  bool Search() {
    terminal_.WriteLineBoth("");
    terminal_.WriteBoth(std::string(kBrightWhite) + "Enter Search String <Enter To Abort> ->" +
                        search_);
    // The last text is offered again for a repeated search, which looks on from the first unread
    // line and not from the top.
    search_ = editors_.InputLine(kSearchLength, search_, "");
    if (search_.empty()) return false;
    terminal_.WriteLineBoth("");
    terminal_.WriteBoth(std::string(kBrightRed) + "Searching ...");
    const TextFinder finder(search_);
    bool found = false;
    if (reader_->AtEnd()) {
      ++current_;  // the one read that finds the end
    } else {
      const DosTextReader::Search search = reader_->SkipToLineWith(finder);
      current_ += search.lines_passed;
      if (search.found) {
        ++current_;
        found = true;
      }
    }
    std::string line;
    if (found) {
      line = reader_->ReadLine();
    } else {
      search_.clear();
      terminal_.WriteLineBoth("");
      terminal_.WriteLineBoth(std::string(kBrightCyan) + "Text not found ... File reset to top" +
                              kBrightWhite);
      // The first line is read and shown at once, so the count starts at 1 and not at 0.
      current_ = 1;
      reader_->Rewind();
      line = reader_->ReadLine();
    }
    terminal_.WriteLineBoth("");
    if (found) {
      // The hit stands out in bright red, or in bright white in red text.
      const char* mark = colour_ == kBrightRed ? kBrightWhite : kBrightRed;
      WriteFileLine(terminal_, colour_, line,
                    Highlight{finder.FindIn(line), finder.size(), mark, colour_});
    } else {
      WriteFileLine(terminal_, colour_, line);
    }
    // The line just written is not counted, so up to 20 more follow it. The prompt is written here
    // because the key wait goes on without returning to the listing.
    countdown_ = kPageLines;
    while (countdown_ > 0 && !reader_->AtEnd()) ShowNextLine();
    if (countdown_ == 0 && !non_stop_) WriteMorePrompt();
    return true;
  }

  // The choice applies to lines written from now on and lasts until another file is opened, which
  // sets bright white again.
  void ChooseColour() {
    terminal_.ClearBoth();
    WriteViewerHeading(terminal_, "Colours");
    for (int digit = 1; digit <= 7; ++digit) {
      terminal_.WriteLineBoth(kBrightCyan + std::to_string(digit) + " " + kBrightWhite + "- " +
                              ChoiceColour(digit) + "Colour");
    }
    terminal_.WriteLineBoth(std::string(kBrightCyan) + "Q " + kBrightWhite + "- " + kBrightWhite +
                            "Quit (No Change)");
    terminal_.WriteLineBoth("");
    terminal_.WriteBoth(std::string(kBrightWhite) + "Select A Colour:");
    ScreenSpec screen_spec = PromptKeys();
    for (int digit = 1; digit <= 7; ++digit) {
      // digit is captured by value because the handlers run after this loop is over.
      screen_spec.keys.push_back(
          {static_cast<char>('0' + digit), Changes::kNothing, [this, digit](char) {
             colour_ = ChoiceColour(digit);
             return After::kLeave;
           }});
    }
    screen_spec.keys.push_back({'Q', Changes::kNothing, [](char) { return After::kLeave; }});
    RunScreen(terminal_, screen_spec);
  }

  void ShowHelp() {
    terminal_.ClearBoth();
    WriteViewerHeading(terminal_, "Help");
    const char* const entries[][2] = {
        {"Y", "Yes"},
        {"N", "No"},
        {"F", "Find (Search) Text"},
        {"S", "Skip # Lines"},
        {"G", "Goto Line"},
        {"C", "Change Text Colour"},
        {"=", "Non-Stop"},
        {"?", "This Help Screen"},
    };
    for (const auto& entry : entries) {
      terminal_.WriteLineBoth(std::string(kBrightCyan) + entry[0] + " " + kBrightWhite + "- " +
                              kBrightYellow + entry[1]);
    }
    terminal_.PressEnter();
  }

  ProgramContext& context_;
  Terminal& terminal_;
  FieldEditors& editors_;
  std::unique_ptr<RecordFile> file_;
  // Declared after file_, so it is destroyed before the file it reads from.
  std::unique_ptr<DosTextReader> reader_;
  int64_t current_ = 0;
  int64_t total_ = 0;
  int64_t countdown_ = kPageLines;
  bool non_stop_ = false;
  std::string colour_ = kBrightWhite;
  std::string search_;
  // Never cleared, so one file read to its end is enough for Run to erase the marker, however the
  // later files were left.
  bool reached_end_ = false;
};

}  // namespace

void TextFileViewer(ProgramContext& context) { TextViewer(context).Run(); }

}  // namespace kav
