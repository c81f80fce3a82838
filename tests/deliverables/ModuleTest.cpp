// Checks on the built plug-in modules themselves: what they need at load time,
// what they export, and that the host loads them.
#include <elf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <typeinfo>
#include <vector>

#include "ComponentModel.h"
#include "HostPlugIns.h"
#include "PMString.h"
#include "PlugInLoader.h"
#include "TestSupport.h"
#include "ToolRun.h"

namespace {

struct ElfInfo {
  std::vector<std::string> needed;           // DT_NEEDED entries
  std::vector<std::string> exportedDefined;  // global, defined, default-visibility dynamic symbols
  std::vector<std::string> defined;          // every defined symbol of the static symbol table
};

// Reads only the headers and the sections asked about: the modules carry
// hundreds of megabytes of debug information, which reading whole made these
// checks take seconds each.
std::vector<char> ReadBytes(std::ifstream& in, uint64_t offset, uint64_t size) {
  std::vector<char> bytes(size);
  in.seekg(static_cast<std::streamoff>(offset));
  if (!in.read(bytes.data(), static_cast<std::streamsize>(size))) bytes.clear();
  in.clear();
  return bytes;
}

ElfInfo ReadElf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  ElfInfo info;
  const std::vector<char> header = ReadBytes(in, 0, sizeof(Elf64_Ehdr));
  if (header.size() < sizeof(Elf64_Ehdr)) return info;
  Elf64_Ehdr eh;
  std::memcpy(&eh, header.data(), sizeof eh);
  const std::vector<char> table = ReadBytes(in, eh.e_shoff, uint64_t{eh.e_shnum} * sizeof(Elf64_Shdr));
  if (table.size() < uint64_t{eh.e_shnum} * sizeof(Elf64_Shdr)) return info;
  std::vector<Elf64_Shdr> sh(eh.e_shnum);
  std::memcpy(sh.data(), table.data(), table.size());
  auto section = [&](const Elf64_Shdr& s) { return ReadBytes(in, s.sh_offset, s.sh_size); };
  for (int i = 0; i < eh.e_shnum; ++i) {
    const Elf64_Shdr& s = sh[i];
    if (s.sh_type != SHT_DYNAMIC && s.sh_type != SHT_DYNSYM && s.sh_type != SHT_SYMTAB) continue;
    const std::vector<char> names = section(sh[s.sh_link]);
    const std::vector<char> body = section(s);
    const char* strtab = names.data();
    if (s.sh_type == SHT_DYNAMIC) {
      const auto* dyn = reinterpret_cast<const Elf64_Dyn*>(body.data());
      for (size_t k = 0; k < body.size() / sizeof(Elf64_Dyn) && dyn[k].d_tag != DT_NULL; ++k)
        if (dyn[k].d_tag == DT_NEEDED) info.needed.emplace_back(strtab + dyn[k].d_un.d_val);
    } else if (s.sh_type == SHT_DYNSYM) {
      const auto* sym = reinterpret_cast<const Elf64_Sym*>(body.data());
      for (size_t k = 0; k < body.size() / sizeof(Elf64_Sym); ++k) {
        unsigned bind = ELF64_ST_BIND(sym[k].st_info);
        unsigned type = ELF64_ST_TYPE(sym[k].st_info);
        if (sym[k].st_shndx != SHN_UNDEF && (bind == STB_GLOBAL || bind == STB_WEAK) &&
            (type == STT_FUNC || type == STT_OBJECT) && ELF64_ST_VISIBILITY(sym[k].st_other) == STV_DEFAULT)
          info.exportedDefined.emplace_back(strtab + sym[k].st_name);
      }
    } else {
      const auto* sym = reinterpret_cast<const Elf64_Sym*>(body.data());
      for (size_t k = 0; k < body.size() / sizeof(Elf64_Sym); ++k)
        if (sym[k].st_shndx != SHN_UNDEF && sym[k].st_name != 0) info.defined.emplace_back(strtab + sym[k].st_name);
    }
  }
  return info;
}

std::string ModulePath(const char* name) { return std::string(QZ_PLUGIN_DIR) + "/" + name; }

bool Contains(const std::vector<std::string>& v, const std::string& prefix) {
  return std::any_of(v.begin(), v.end(), [&](const std::string& s) { return s.rfind(prefix, 0) == 0; });
}

TEST(Deliverables, UINeverLinksTheModel) {
  ElfInfo ui = ReadElf(ModulePath("QuzaraUI.so"));
  ASSERT_FALSE(ui.needed.empty()) << "could not read the UI module's dynamic section";
  EXPECT_FALSE(Contains(ui.needed, "QuzaraModel"));
  EXPECT_TRUE(Contains(ui.needed, "libQuzaraHost"));
  // The model's own code must not be in the UI either: the transport's libcurl is the tell.
  EXPECT_FALSE(Contains(ui.needed, "libcurl"));
}

// The host is a host: plug-in and record code reach it only by loading modules.
TEST(Deliverables, HostProgramCarriesNoPlugInCode) {
  ElfInfo host = ReadElf(QZHOST_BIN);
  ASSERT_FALSE(host.needed.empty()) << "could not read qzhost's dynamic section";
  EXPECT_TRUE(Contains(host.needed, "libQuzaraHost"));
  for (const char* library : {"libcurl", "libz.", "libminizip", "libboost", "QuzaraModel", "QuzaraUI"})
    EXPECT_FALSE(Contains(host.needed, library)) << library;
  ASSERT_FALSE(host.defined.empty()) << "qzhost has no symbol table to check";
  for (const auto& symbol : host.defined)
    EXPECT_EQ(symbol.find("QZ"), std::string::npos) << "plug-in or record code in qzhost: " << symbol;
}

TEST(Deliverables, EachModuleExportsOnlyItsEntry) {
  for (const char* module : {"QuzaraModel.so", "QuzaraUI.so"}) {
    ElfInfo info = ReadElf(ModulePath(module));
    std::vector<std::string> ours;
    for (const auto& s : info.exportedDefined)
      if (s != "_init" && s != "_fini" && s.rfind("_ZN5boost", 0) != 0 && s.rfind("_ZNK5boost", 0) != 0 &&
          s.rfind("_ZTI", 0) != 0 && s.rfind("_ZTS", 0) != 0 && s.rfind("_ZNSt", 0) != 0 &&
          s.rfind("_ZNKSt", 0) != 0 && s.rfind("_ZSt", 0) != 0)
        ours.push_back(s);
    EXPECT_EQ(ours, std::vector<std::string>{"GetPlugIn"}) << module;
  }
}

TEST(Deliverables, HostLoadsBothModulesAndTheirBossTables) {
  auto loaded = PlugInLoader::LoadFolder(QZ_PLUGIN_DIR);
  std::vector<std::string> names;
  for (const auto& l : loaded) names.push_back(l.name);
  EXPECT_EQ(names, (std::vector<std::string>{"QuzaraModel", "QuzaraUI"}));
  std::vector<std::string> owners;
  for (const auto& boss : ComponentRegistry::ListBosses()) owners.push_back(boss.owner);
  EXPECT_TRUE(Contains(owners, "QuzaraModel"));
  EXPECT_TRUE(Contains(owners, "QuzaraUI"));
  // The UI plug-in's file is known by its ID: its toolbox folder lies beside it.
  EXPECT_EQ(HostPlugIns::GetPlugInFile(0x1AA100), std::string(QZ_PLUGIN_DIR) + "/QuzaraUI.so");
}

// The messages and titles the model shows reach the user in words: the
// loaded plug-ins' string tables have a text for each key (a key without
// one shows as the key itself). The failed download of a check-out, a
// document of another tenant, links not matched, renames refused.
TEST(Deliverables, TheModelsMessagesHaveWords) {
  PlugInLoader::LoadFolder(QZ_PLUGIN_DIR);
  const char* const keys[] = {
      "0x1a4f00kQZMDownloadFailureMessageKey",       "0x1a4f00kCancelCheckoutJobsErrorMsgKey",
      "0x1a4f00kGeneratingPreviewKey",               "0x1a4f00kGeneratingPreviewForPageKey",
      "0x1a4f00kPreviewGenerationCompleteKey",       "0x1a4f00kQZMCancelledCheckoutMsgKey",
      "0x1a4f00kQZMJobDeletedMsgKey",                "0x1a4f00kQZMMultipleJobDeletedMsgKey",
      "0x1a4f00kQZMCannotUpdateDeletedJobsMsgKey",   "0x1a4f00kQZMJobsAlreadyDeletedMsgKey",
      "0x1a4f00kQZMJobsDuplicatedMessageKey",        "0x1a4f00kQZMJobHasNoAssetsKey",
      "0x1a4f00kQZMDocTenantMismatchTitleKey",       "0x1a4f00kQZMDocTenantMismatchMessageKey",
      "0x1a4f00kQZMDocTenantMismatchInCopyMessageKey", "0x1a4f00kQZMInAccesiblePlacedJobsAlertKey",
      "0x1a4f00kQZMToolBoxErrorMsgKey",              "0x1a4f00kQZMNonIDJobErrorMsgKey",
      "0x1a4f00kQZMPlaceFailedDlgTitleKey",          "0x1a4f00kQZMRelinkFailureTitleKey",
      "0x1a4f00kQZMRelinkFailureMsgKey",             "0x1a4f00kQZMRelinkFailureConfirmationMsgKey",
      "0x1a4f00kQZMRenameConflictTitleKey",          "0x1a4f00kQZMRenameConflictErrorMsgkey",
      "0x1a4f00kQZMRenameConflictPlacedJobErrorMsgkey",
  };
  for (const char* key : keys) {
    const std::string text = HostStrings::Translate(PMString::Verbatim(key)).GetUTF8String();
    EXPECT_NE(text, key) << "no words for " << key;
    EXPECT_EQ(text.find("0x1a4f00k"), std::string::npos) << key;
  }
  // The same for the UI's own.
  const char* const uiKeys[] = {
      "0x1aa100kQZUIAutomationErrorMsgTitleKey",   "0x1aa100kQZUIAutomationErrorMsgKey",
      "0x1aa100kQZUIDeleteNoteTitlekey",           "0x1aa100kQZUIDeleteNoteConfirmationMsgKey",
      "0x1aa100kQZUIDeniedJobPermissionErrorKey",  "0x1aa100kQZUIErrorTitleKey",
      "0x1aa100kQZUIMultipleDropMessageKey",       "0x1aa100kQZUIExclusiveCheckOutMsgKey",
      "0x1aa100kQZUIMoveJobAlertKey",              "0x1aa100kQZUIMoveJobsFailureMessageKey",
      "0x1aa100kQZUIMoveToRootMenuKey",            "0x1aa100kQZUIMoveToRootMessageKey",
      "0x1aa100kQZUIMultipleSetProfileDialogTitleKey", "0x1aa100kQZUISaveRemarksFailureKey",
      "0x1aa100kQZUIUnsavedChangesAlertMsgkey",    "0x1aa100kQZUIWithdrawDocumentWarningMessageKey",
      "0x1aa100kUndefinedMessageKey",
  };
  for (const char* key : uiKeys) {
    const std::string text = HostStrings::Translate(PMString::Verbatim(key)).GetUTF8String();
    EXPECT_NE(text, key) << "no words for " << key;
  }
  // The placeholders the tenant messages fill in are there, once each.
  for (const char* key : {"0x1a4f00kQZMDocTenantMismatchMessageKey", "0x1a4f00kQZMDocTenantMismatchInCopyMessageKey"}) {
    const std::string text = HostStrings::Translate(PMString::Verbatim(key)).GetUTF8String();
    EXPECT_NE(text.find("%DocumentName%"), std::string::npos) << key;
    EXPECT_NE(text.find("%CurrentTenantName%"), std::string::npos) << key;
  }
}

// A document qzhost opens reaches the model plug-in's responder: a job's
// working file is backed up to the cache folder before it is read.
TEST(Deliverables, HostOpensDocumentsThroughThePlugInsResponders) {
  qztest::TempDir documents;
  const std::string tail = "/InDesign/host/7/123/123.indd";
  const std::string work = documents.str() + "/Quzara/work" + tail;
  const std::string layout =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<hostdocument format=\"2\" kind=\"layout\" name=\"123.indd\" "
      "nextuid=\"4\" workspaceflag=\"0\"><sections><section uid=\"2\" start=\"0\" name=\"\" prefix=\"\"/></sections>"
      "<pages><page uid=\"3\" width=\"612\" height=\"792\"/></pages><stories/><items/><links/><storylist/>"
      "</hostdocument>\n";
  qztest::WriteFile(work, layout);
  const qztest::ToolRun run = qztest::RunTool("QZ_DOCUMENTS_DIR=" + qztest::Quoted(documents.str()) + " " +
                                              qztest::Quoted(QZHOST_BIN) + " --plugins " + qztest::Quoted(QZ_PLUGIN_DIR) +
                                              " --open " + qztest::Quoted(work));
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("opened " + work), std::string::npos) << run.output;
  EXPECT_EQ(qztest::ReadFile(documents.str() + "/Quzara/cache" + tail), layout) << "the responder's backup copy";

  const qztest::ToolRun missing = qztest::RunTool(qztest::Quoted(QZHOST_BIN) + " --plugins " +
                                                  qztest::Quoted(QZ_PLUGIN_DIR) + " --open " +
                                                  qztest::Quoted(documents.str() + "/none.indd"));
  EXPECT_EQ(missing.status, 1) << "a file that does not open fails the run";
}

}  // namespace

// At global scope, as the logged classes are.
class TypeNameProbe {
 public:
  virtual ~TypeNameProbe() = default;
};

namespace {

TEST(Deliverables, RunTimeTypeNamesAreTheLoggedClassNames) {
  // Log lines carry typeid names ("14QZServerFacade"); this compiler must spell them that way.
  TypeNameProbe probe;
  const TypeNameProbe& asBase = probe;
  EXPECT_STREQ(typeid(asBase).name(), "13TypeNameProbe");
}

}  // namespace

namespace {

// Alerts the loaded plug-ins show have words in the tables the host loads
// with them: each of these keys once reached the user as the key itself.
TEST(Deliverables, AlertsOfTheLoadedPlugInsHaveWords) {
  PlugInLoader::LoadFolder(QZ_PLUGIN_DIR);
  for (const char* key : {"0x1a4f00kQZMInAccesiblePlacedJobsAlertKey", "0x1aa100kQZUIMultipleDropMessageKey",
                          "0x1aa100kQZUICheckOutAllStoriesMenuKey"})
    EXPECT_NE(HostStrings::Translate(PMString(key)).GetUTF8String(), key);
}

}  // namespace
