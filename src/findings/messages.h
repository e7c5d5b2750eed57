// The texts of every message a hook run sends, and of those that only qent shows, in one place.
// Japanese texts are code page 932, half-width katakana included.
#ifndef QENT_FINDINGS_MESSAGES_H
#define QENT_FINDINGS_MESSAGES_H

#include "api/engine.h"

namespace qent {

// A text of the catalog: a printf-like format with only %s, %d and %u, and the code page of its
// bytes.
struct CatalogText {
    const char* format;
    unsigned codePage;
};

constexpr unsigned kEnglishText = engine::kAnsiCodePage;  // ASCII, which every ANSI code page reads alike
constexpr unsigned kJapaneseText = 932;

// An input file that cannot be read, with its path.
constexpr CatalogText kFileOpenError{"FileOpenError (%s)", kEnglishText};
// A file that a step of the run works on and that is too large to be held in memory, or memory
// that ran short during the step, with the file's path.
constexpr CatalogText kFileTooLarge{"FileTooLarge (%s)", kEnglishText};
constexpr CatalogText kOutOfMemory{"OutOfMemory (%s)", kEnglishText};

// A resource whose settings had to be forced, between two rules.
constexpr CatalogText kDefaultsForced{"%s Resource setting has been set to default %s %s", kEnglishText};
constexpr char kProgressDivider[] = "----------";

// A selected resource without an I/O target definition.
constexpr CatalogText kMissingTargetJapanese{
    "\xC0\xB0\xB9\xDE\xAF\xC4\x82\xCC\x90\xDD\x92\xE8\x82\xAA\x8Ds\x82\xED\x82\xEA\x82\xC4\x82\xA2\x82\xDC\x82\xB9"
    "\x82\xF1\x81"
    "B\xC0\xB0\xB9\xDE\xAF\xC4\x90\xDD\x92\xE8\xC0\xDE\xB2\xB1\xDB\xB8\xDE\x82\xC5\xC0\xB0\xB9\xDE\xAF\xC4\x82\xCC"
    "\x90\xDD\x92\xE8\x82\xF0\x8Ds\x82\xC1\x82\xC4\x89\xBA\x82\xB3\x82\xA2\x81"
    "B(%s)",
    kJapaneseText};
constexpr CatalogText kMissingTargetEnglish{
    "There is no target setting. Set the target definition using Target Setting Dialog. (%s)", kEnglishText};

// A cyclic task whose interval is no whole multiple of its processor type's unit.
constexpr CatalogText kIntervalMessageJapanese{
    "\xCC\xDF\xDB\xBE\xAF\xBB\xC0\xB2\xCC\xDF '%s' \x82\xCC\xC0\xBD\xB8\x8E\xFC\x8A\xFA\x82\xCD\x81"
    "A%dms\x92P\x88\xCA\x82\xC5\x8Ew\x92\xE8\x82\xB5\x82\xC4\x82\xAD\x82\xBE\x82\xB3\x82\xA2\x81"
    "B(%s %s)",
    kJapaneseText};
constexpr CatalogText kIntervalMessageEnglish{
    "The task interval of the processor type '%s', please specifies in %dms. (%s %s)", kEnglishText};

// What only qent reports: the host hears nothing of these.
constexpr CatalogText kSettingsNotWritten{"The settings of %s could not be set to their defaults: %s (%s)",
                                          kEnglishText};
constexpr CatalogText kRewrittenInPlace{
    "No new file could be made beside %s: it was rewritten in place, and a kill on the way could leave it cut short",
    kEnglishText};
constexpr CatalogText kRewrittenInPlaceDryRun{
    "No new file could be made beside %s: it would be rewritten in place, and a kill on the way could leave it cut "
    "short",
    kEnglishText};
constexpr CatalogText kNodeListEmpty{"The node list names no resource (%s)", kEnglishText};
constexpr CatalogText kWouldChange{"The file %s would change", kEnglishText};
constexpr CatalogText kNameUnreadable{"The name %s on line %d of the node list is no text of code page %u (%s)",
                                      kEnglishText};

}  // namespace qent

#endif
