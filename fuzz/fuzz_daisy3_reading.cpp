// Feeds arbitrary bytes to the DAISY 3 readings: as a package, as a navigation file and,
// written to a file, as the SMIL file of a range whose fragments the input names.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "book/daisy3_ncx.h"
#include "book/daisy3_package.h"
#include "book/daisy3_smil.h"
#include "book/daisy3_text.h"
#include "book/display_text.h"
#include "fuzz_folder.h"

namespace {

const std::string& BookFolder() {
  return FuzzFolder::Path("parlavoz-fuzz-daisy3-XXXXXX");
}

// Built once and reused: each input overwrites the same file.
const std::string& SmilPath() {
  static const std::string path = BookFolder() + "/x.smil";
  return path;
}

}  // namespace

// One input plays all three roles, so the navigation points parsed from it also supply the
// fragments of the range. The results are dropped; running the readers is the point.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const Daisy3Package package = ReadDaisy3Package(bytes);
  for (const std::string& href : package.spine) (void)Daisy3LinkPath(href);
  const Daisy3Ncx ncx = ReadDaisy3Ncx(bytes);
  for (const Daisy3NavPoint& point : ncx.navPoints) (void)DisplayText(point.label);

  // When the file cannot be opened, the run goes on with whatever lies at the path.
  if (std::FILE* file = std::fopen(SmilPath().c_str(), "wb")) {
    std::fwrite(data, 1, size, file);
    std::fclose(file);
  }
  auto spine = std::make_shared<SmilSpine>();
  spine->bookFolder = BookFolder() + "/";
  spine->files = {SmilPath()};
  SmilRange range;
  range.spine = spine;
  std::string fragment;
  std::string endFragment;
  // Without a navigation point both fragments stay empty.
  if (!ncx.navPoints.empty()) (void)Daisy3LinkPath(ncx.navPoints[0].src, &fragment);
  if (ncx.navPoints.size() > 1) (void)Daisy3LinkPath(ncx.navPoints[1].src, &endFragment);
  // A second fragment ends the range inside file 0; without one the end is 1, just past the only
  // file in the spine.
  range.begin = {0, fragment};
  range.end = {endFragment.empty() ? 1u : 0u, endFragment};
  ClipList clips;
  ReadRangeClips(range, clips);
  (void)RangeFragmentClips(range, SmilPath(), {fragment, "a"});
  return 0;
}
