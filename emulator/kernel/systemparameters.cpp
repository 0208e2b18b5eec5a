/*
 * Copies fixed project parameters into local memory and carries a few changeable settings between
 * the parameter block and recipe memory. SettingsPersistenceCheck compares the stored signature
 * with the project's own and then either loads or saves, so the parameter block and recipe memory
 * agree afterwards. All memory access goes through the optional hooks of g_stKernelServices, and a
 * missing hook makes the step that needs it do nothing. Word addresses count in 16-bit units, so
 * each double word takes two of them.
 */
#include "emulator/kernel/systemparameters.h"

#include <cstdint>

#include "emulator/kernel/kernelimage.h"
#include "emulator/kernel/kernelservices.h"
#include "formats/systemparameters.h"
#include "platform/base/bytes.h"

namespace sp = hmi::sysparam;

namespace {

// Local words that mirror parameters.
constexpr INT kLocalTitle = 9080;
// The title takes words 9080 to 9085, and this double word takes 9086 and 9087; the next two
// double words follow in the same way.
constexpr INT kLocalImageSize = 9086;
constexpr INT kLocalImageKilobytes = 9088;
constexpr INT kLocalFormatVersion = 9090;
constexpr INT kLocalCompileYear = 9092;
constexpr INT kLocalCompileMonth = 9093;
constexpr INT kLocalCompileDay = 9094;
constexpr INT kLocalWindowOffset = 9055;
constexpr INT kWindowsFromOneOffset = 9;

// Recipe words of the kept settings.
constexpr INT kRecipeSignature = 60020;
constexpr INT kRecipeSaverMinutes = 60061;
constexpr INT kRecipeBuzzer = 60064;
constexpr INT kRecipeWindowSecurity = 60071;
// Three double words, one per level, fill words 60072 to 60077.
constexpr INT kRecipePasswords = 60072;
constexpr INT kPasswordCount = 3;
constexpr DWORD kPasswordOffsets[kPasswordCount] = {sp::kPasswordLevel0, sp::kPasswordLevel1,
                                                     sp::kPasswordLevel2};

const KernelServices& S() { return g_stKernelServices; }

// All four hooks are required together, so a load or a save is never done by halves for want of
// one of them.
bool HasRecipeMemory() {
  return S().pfnRecipeReadWord && S().pfnRecipeWriteWord && S().pfnRecipeReadDword && S().pfnRecipeWriteDword;
}

// The byte is sign-extended: 0xFF comes back as -1, not as 255.
INT SignedByte(DWORD offset) { return std::int8_t(SystemParameterByte(offset)); }

}  // namespace

void MirrorParametersToLocal() {
  if (S().pfnLocalPokeWord) {
    const BYTE* title = g_stKernelImage.abSystemParameters + sp::kProjectTitle;
    // Two title bytes go into each word, low byte first: 'A' followed by 'B' gives 0x4241.
    for (INT i = 0; i < 6; ++i) S().pfnLocalPokeWord(kLocalTitle + i, hmi::GetLE16(title + 2 * i));
  }
  if (S().pfnLocalWriteDword) {
    S().pfnLocalWriteDword(kLocalImageSize, SystemParameterDword(sp::kImageSize));
    S().pfnLocalWriteDword(kLocalImageKilobytes, SystemParameterDword(sp::kImageKilobytes));
    S().pfnLocalWriteDword(kLocalFormatVersion, SystemParameterDword(sp::kFormatVersionCopy));
  }
  if (S().pfnLocalWriteWord) {
    S().pfnLocalWriteWord(kLocalCompileYear, SystemParameterWord(sp::kCompileYear));
    S().pfnLocalWriteWord(kLocalCompileMonth, SignedByte(sp::kCompileMonth));
    S().pfnLocalWriteWord(kLocalCompileDay, SignedByte(sp::kCompileDay));
    // Written only for projects numbered from 1; otherwise word 9055 is left alone.
    if (SystemParameterByte(sp::kWindowsFromOne)) S().pfnLocalWriteWord(kLocalWindowOffset, kWindowsFromOneOffset);
  }
}

void SettingsPersistenceCheck() {
  if (!SystemParameterByte(sp::kKeepSettings) || !HasRecipeMemory()) return;
  constexpr INT kWords = INT(sp::kSignatureSize / 4);
  // Once a part differs, the && stops further reads, and the result stays false.
  bool same = true;
  for (INT i = 0; i < kWords; ++i)
    same = same && S().pfnRecipeReadDword(kRecipeSignature + 2 * i) == SystemParameterDword(sp::kSignature + 4 * i);
  // On a match the stored settings replace those of the project; otherwise recipe memory belongs
  // to another project or is new, and the project's settings are stored under its signature.
  if (same) {
    LoadSettingsFromRecipe();
    return;
  }
  for (INT i = 0; i < kWords; ++i)
    S().pfnRecipeWriteDword(kRecipeSignature + 2 * i, SystemParameterDword(sp::kSignature + 4 * i));
  SaveSettingsToRecipe();
}

void LoadSettingsFromRecipe() {
  if (!HasRecipeMemory()) return;
  // The cast keeps the low byte only. It undoes the sign extension of the save: 0xFF is stored as
  // 0xFFFF and comes back as 0xFF.
  SetSystemParameterByte(sp::kBuzzer, BYTE(S().pfnRecipeReadWord(kRecipeBuzzer)));
  SetSystemParameterByte(sp::kSaverMinutes, BYTE(S().pfnRecipeReadWord(kRecipeSaverMinutes)));
  SetSystemParameterByte(sp::kWindowSecurity, BYTE(S().pfnRecipeReadWord(kRecipeWindowSecurity)));
  for (INT i = 0; i < kPasswordCount; ++i)
    SetSystemParameterDword(kPasswordOffsets[i], S().pfnRecipeReadDword(kRecipePasswords + 2 * i));
}

void SaveSettingsToRecipe() {
  if (!HasRecipeMemory()) return;
  // Must use the same words and the same password order as LoadSettingsFromRecipe, or the settings
  // come back in the wrong places.
  S().pfnRecipeWriteWord(kRecipeBuzzer, SignedByte(sp::kBuzzer));
  S().pfnRecipeWriteWord(kRecipeSaverMinutes, SignedByte(sp::kSaverMinutes));
  S().pfnRecipeWriteWord(kRecipeWindowSecurity, SystemParameterByte(sp::kWindowSecurity));
  for (INT i = 0; i < kPasswordCount; ++i)
    S().pfnRecipeWriteDword(kRecipePasswords + 2 * i, SystemParameterDword(kPasswordOffsets[i]));
}
