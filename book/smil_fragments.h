// Where in a SMIL file's clips its elements begin, told by their ids: the clip a page
// link such as "c001.smil#p12" starts at. No shared state.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// For each fragment, the 1-based index of the clip where the element of that id begins,
// clips numbered as the audio elements in document order (comments skipped). The element
// found, when it is a par or lies inside one, begins at that par's first audio element,
// wherever in the par that stands; else at the first audio element at or after it. A par
// without audio begins at the first audio element after it. 0 for an id no element has,
// and past the last audio element or the last clip a list can number. Ids are compared
// exactly; the first element of an id counts. found, when given, tells for each fragment
// whether an element has its id.
[[nodiscard]] std::vector<std::uint16_t> ClipIndexesOfFragments(std::string_view smil,
                                                                const std::vector<std::string>& fragments,
                                                                std::vector<bool>* found = nullptr);

// The same for the SMIL file at smilPath, read once; empty when it cannot be read.
[[nodiscard]] std::vector<std::uint16_t> ResolveFragmentClips(const std::string& smilPath,
                                                              const std::vector<std::string>& fragments);

struct SectionNode;

// A page's clip in the section it lies in, for either format: for a DAISY 2.02 heading the
// fragments' clips in smilPath (counted from that file's first audio element), for a
// DAISY 3 heading counted from the heading's first clip, 0 for a fragment outside its
// range. The SMIL files are read on each call. A heading read by the voice (its clips loaded,
// text clips) counts its text clips instead: a fragment's clip is the first that speaks the
// element its SMIL element (or the first text after it) links.
[[nodiscard]] std::vector<std::uint16_t> ResolvePageClips(const SectionNode& section, const std::string& smilPath,
                                                          const std::vector<std::string>& fragments);
