// DOS path resolution over any name and any host folder: the name (up to a
// NUL) is looked up in folders that all hold the entries that follow (one a
// line). The result stays below the drive's folder, the root or the
// working directory it starts from; it is the same with the case twins
// asked for; twins are two entries of one folder that the same part names;
// a matched part is one of the folder's entries equal to it in its CP437
// form; a name is its own pattern and "*" takes any name.
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/dos_path.h"
#include "platform/system_services.h"

namespace {

class DriveC : public kav::Environment {
 public:
  std::optional<std::string> Get(const std::string& name) const override {
    if (name == "KAVEDIT_DRIVE_C") return std::string("/srv/c");
    return std::nullopt;
  }
};

bool StartsWith(const std::string& text, std::string_view start) {
  return text.compare(0, start.size(), start) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kav;
  const std::string_view input = fuzz::Bytes(data, size);
  const size_t nul = input.find('\0');
  const std::string_view name = input.substr(0, nul);
  std::vector<std::string> entries;
  if (nul != std::string_view::npos) {
    std::string_view rest = input.substr(nul + 1);
    while (!rest.empty()) {
      const size_t end = rest.find('\n');
      // A host entry has a name, and no "/" in it.
      const std::string_view entry = rest.substr(0, end);
      if (!entry.empty() && entry.find('/') == std::string_view::npos) entries.emplace_back(entry);
      rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
  }
  const HostDirectoryLister lister = [&](const std::string&) { return entries; };
  const DriveC environment;

  const DosName split = SplitDosName(name);
  for (const std::string& part : split.parts) {
    fuzz::Check(!part.empty(), "an empty part");
    fuzz::Check(part.find_first_of("\\/") == std::string::npos, "a separator inside a part");
    if (part.find_first_of("*?") == std::string::npos) {
      fuzz::Check(MatchDosPattern(part, part), "a name is not its own pattern");
    }
    fuzz::Check(MatchDosPattern("*", part), "\"*\" does not take a name");
    if (const std::optional<std::string> entry = MatchDosPart(part, entries)) {
      const std::optional<std::string> dos = DosFormOfHostName(*entry);
      fuzz::Check(dos && DosNamesEqual(*dos, part), "a part matched an entry of another name");
    }
  }

  std::optional<CaseTwins> twins;
  const std::optional<std::string> host =
      ResolveDosName(name, "/home/bbs/work", environment, lister, &twins);
  fuzz::Check(host == ResolveDosName(name, "/home/bbs/work", environment, lister),
              "asking for twins changed the resolution");
  if (split.drive != 0 && split.drive != 'C') {
    fuzz::Check(!host && !twins, "a drive without a folder resolved");
    return 0;
  }
  fuzz::Check(host.has_value(), "a name on a mapped drive did not resolve");
  const std::string_view base =
      split.drive == 'C' ? "/srv/c" : (split.rooted ? "/" : "/home/bbs/work");
  fuzz::Check(StartsWith(*host, base), "the name left the folder it starts from");
  if (twins) {
    fuzz::Check(twins->chosen != twins->other, "a twin of itself");
    const size_t slash = twins->chosen.rfind('/');
    fuzz::Check(slash != std::string::npos &&
                    twins->other.compare(0, slash + 1, twins->chosen, 0, slash + 1) == 0,
                "twins in two folders");
    const std::optional<std::string> chosen = DosFormOfHostName(twins->chosen.substr(slash + 1));
    const std::optional<std::string> other = DosFormOfHostName(twins->other.substr(slash + 1));
    fuzz::Check(chosen && other && DosNamesEqual(*chosen, *other),
                "twins whose names differ by more than case");
  }
  return 0;
}
