#include "rnq_plugin/texts_exactness.h"

namespace {

// R&Q's memo writes CR LF, a script may write LF alone: either is one line break.
std::string LineBreaksAsLf(const std::string& text) {
  std::string plain;
  for (size_t at = 0; at < text.size(); ++at) {
    if (text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n') continue;
    plain += text[at];
  }
  return plain;
}

bool SameText(const std::string& a, const std::string& b) {
  return LineBreaksAsLf(a) == LineBreaksAsLf(b);
}

// The profile keeps the whole value, R&Q keeps only its first 250 bytes from its next start
// on: what R&Q answers may be either.
bool Answers(const AnsiConversion& toAnsi, const std::string& saved, const std::string& read) {
  std::string whole, cut;
  toAnsi(saved, whole);
  toAnsi(CutAsRnqReads(saved), cut);
  return SameText(whole, read) || SameText(cut, read);
}

// Without a readable profile, only what R&Q answered: picture 0's texts are hidden, and a "?"
// may stand for a character the code page lacks. Best-fit letters (a plain "e" for an
// accented one) cannot be told from typed ones then: they are taken as read.
TextsVerdict JudgeAsRead(int32_t picture, const RnqXStatus* read, RnqXStatus& exact) {
  if (picture == 0 || !read) return TextsVerdict::kUnknown;
  if (read->Short.find('?') != std::string::npos || read->Long.find('?') != std::string::npos)
    return TextsVerdict::kUnknown;
  exact = *read;
  return TextsVerdict::kExact;
}

}  // namespace

TextsVerdict JudgeSavedTexts(int32_t picture, const RnqXStatus* read, const RnqProfile* profile,
                             const AnsiConversion& toAnsi, RnqXStatus& exact) {
  exact = RnqXStatus{picture, "", ""};
  if (!profile || !toAnsi) return JudgeAsRead(picture, read, exact);
  const auto found = profile->Texts.find(picture);
  const RnqSavedTexts saved = found == profile->Texts.end() ? RnqSavedTexts() : found->second;
  std::string savedShort, savedLong;
  // Both converted: each is part of the exact texts.
  const bool shortWhole = toAnsi(saved.Short, savedShort);
  const bool whole = toAnsi(saved.Long, savedLong) && shortWhole;
  // Picture 0's texts, and those of a picture that is not current, are the profile's alone.
  const bool matches =
      picture == 0 || !read ||
      (Answers(toAnsi, saved.Short, read->Short) && Answers(toAnsi, saved.Long, read->Long));
  if (!matches) return TextsVerdict::kNotSavedYet;
  if (!whole) return TextsVerdict::kBeyondCodePage;
  exact = picture == 0 || !read ? RnqXStatus{picture, savedShort, savedLong} : *read;
  return TextsVerdict::kExact;
}
