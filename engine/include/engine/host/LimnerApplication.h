#pragma once

#include <optional>

#include "engine/host/RegistryFlag.h"
#include "host/HostApplication.h"

namespace engine {

// The Limner application object: the tool's title, its icon, where the results dialog
// keeps its placement, and the extract-all-as-parts option.
class LimnerApplication : public host::ILimnerApplication {
 public:
  static constexpr char16_t kTitle[] = u"Limner";
  // Below HKEY_CURRENT_USER; the results dialog stores Width, Height, Top and Left here.
  static constexpr char16_t kRegistryKey[] = u"Software\\Limner\\Symbol Extraction\\Results Dialog";
  // The option is the user's, so it lives in the registry and outlasts a run.
  static constexpr char16_t kOptionsKey[] = u"Software\\Limner\\Options";
  static constexpr char16_t kExtractAllAsPartsValue[] = u"ExtractAllAsParts";

  LimnerApplication();

  host::String RegistryKey() override { return kRegistryKey; }
  platform::PicturePtr Icon() override { return icon_; }
  host::VBool ExtractAllAsPartsOption() override;
  void ExtractAllAsPartsOption(host::VBool& value) override;
  host::String Title() override { return kTitle; }

  // A value for this run only (the command line's choice): while set, the option reads
  // as it and a change of the option changes only it, so the stored choice of the user
  // is left as it was.
  void SetOptionOverride(std::optional<bool> value) { override_ = value; }
  std::optional<bool> OptionOverride() const { return override_; }

 private:
  RegistryFlag stored_;
  std::optional<bool> override_;
  platform::PicturePtr icon_;
};

}  // namespace engine
