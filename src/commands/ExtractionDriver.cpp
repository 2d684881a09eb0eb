// The extraction driver: the Initialize handler of the extraction form's command
// control. It runs one extraction from start to end and ends the command on every
// way out.
#include <sys/stat.h>

#include "commands/HostObjects.h"
#include "form/frmSymbolExtract.h"
#include "platform/Strings.h"
#include "platform/ui/MessageBox.h"
#include "support/ErrorReporting.h"

namespace symbol_extract {

namespace {

constexpr char16_t kProcedure[] = u"frmSymbolExtract::igCommand1_Initialize";
constexpr char16_t kResultsTitleSuffix[] = u" - Extraction Results";
constexpr char16_t kSaveSymbolTitleSuffix[] = u" - Save Symbol File";
constexpr char16_t kSaveLabelTitleSuffix[] = u" - Save Label File";
constexpr char16_t kNoDrawingMessage[] = u"Error: You must first load a drawing containing symbols";
constexpr char16_t kSameFileMessage[] = u"You cannot extract a symbol to the same file";

// True when both names lead to one existing file on disk, however they are spelt
// (relative, with "./", through a symbolic link or a hard link).
bool IsSameFileOnDisk(const host::String& a, const host::String& b) {
  struct stat first {};
  struct stat second {};
  if (a.empty() || b.empty()) return false;
  if (::stat(platform::ToUtf8(a).c_str(), &first) != 0) return false;
  if (::stat(platform::ToUtf8(b).c_str(), &second) != 0) return false;
  return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

// The text comparison alone would let another spelling of the drawing's own file
// (relative, "./", a link) overwrite the drawing.
bool IsDrawingsOwnFile(const host::String& chosen, const host::String& fullName) {
  return platform::EqualsIgnoreCase(chosen, fullName) || IsSameFileOnDisk(chosen, fullName);
}

}  // namespace

void frmSymbolExtract::igCommand1_Initialize() {
  // Every way out of the extraction below ends the command, once, here.
  const auto extract = [this] {
    host::DocumentPtr document;
    host::String fullName;
    host::SheetPtr sheet;
    std::int32_t primitiveCount = 0;
    DrawingObjects primitives;
    SymbolDefinition definition;

    try {
      m_oRADApp = HostApplicationOf(*igCommand1)->RADApplication();
      m_oLimnerApp = m_oRADApp->Parent()->LimnerApp();
      m_bExtractAllAsParts = m_oLimnerApp->ExtractAllAsPartsOption();
      m_sResultsTitle = m_oLimnerApp->Title() + kResultsTitleSuffix;

      if (!m_oRADApp->ActiveDocument()) {
        platform::ShowMessageBox(kNoDrawingMessage, platform::kMbCritical, m_sResultsTitle);
        return;
      }
      document = m_oRADApp->ActiveDocument();

      fullName.clear();
      try {
        fullName = document->Path();
      } catch (const host::HostError&) {
        // A document without a readable path is compared by its name alone.
      }
      fullName += document->Name();

      if (!document->ActiveSheet()) {
        platform::ShowMessageBox(kNoDrawingMessage, platform::kMbCritical, m_sResultsTitle);
        return;
      }
      sheet = document->ActiveSheet();

      primitiveCount = 0;
      if (!ProcessDrawingElements(primitiveCount, primitives, definition)) {
        return;
      }

      CommonDialog1->DialogTitle(m_oLimnerApp->Title() + (host::IsTrue(definition.IsSymbol)
                                                              ? kSaveSymbolTitleSuffix
                                                              : kSaveLabelTitleSuffix));
      CommonDialog1->FileName(definition.DefaultFileName);
    } catch (const host::HostError& error) {
      ReportHostError(error, kProcedure);
      return;
    }

    try {
      for (;;) {
        try {
          CommonDialog1->ShowSave();
        } catch (const host::HostError&) {
          // Cancel, or a dialog that failed: nothing is saved.
          return;
        }
        if (CommonDialog1->FileName().empty()) {
          return;
        }
        if (!IsDrawingsOwnFile(CommonDialog1->FileName(), fullName)) break;
        // The refused name stays the preset for the next showing.
        platform::ShowMessageBox(kSameFileMessage, platform::kMbExclamation, m_sResultsTitle);
      }

      host::String fileName = CommonDialog1->FileName();
      SaveSymbol(sheet, fileName, primitiveCount, primitives, definition);
    } catch (const host::HostError& error) {
      // Nothing here is expected to fail; if something does, the user still learns of it
      // and the command still ends.
      ReportHostError(error, kProcedure);
    }
  };
  extract();
  igCommand1->Done(host::kTrue);
}

}  // namespace symbol_extract
