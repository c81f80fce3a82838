#include <gtest/gtest.h>

#include <malloc.h>

#include <filesystem>
#include <string>

#include "CQZJobTO.h"
#include "CQZNoteTO.h"
#include "IQZMPrefData.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "RecordTestSupport.h"

// The model log's own (model/transport/ModelLog.h, outside this binary's
// include path): takes its buffered lines to the file.
void FlushModelLog();

namespace {

using qztest::ParsedXml;
using qztest::U8;

class NoteTest : public qztest::SessionTest {
 protected:
  // Who is logged in, as the session information would set it.
  void LogIn(const char* userID, const char* userName) {
    InterfacePtr<IWorkspace> workspace(GetExecutionContextSession()->QueryWorkspace());
    InterfacePtr<IQZMPrefData> prefs(workspace.get(), IID_IQZMODELPREFDATA);
    ASSERT_TRUE(prefs);
    prefs->SetUserID(userID);
    prefs->SetSessionUserName(userName);
  }
  std::string LogText() const {
    FlushModelLog();
    return qztest::ReadFile(documents_.path() / "Quzara" / "work" / "InDesign" / "logs" / "QuzaraModel.log");
  }
};

TEST_F(NoteTest, ReadsANoteOfTheJobXmlAndWritesItBack) {
  ParsedXml xml(
      "<noteList><NoteTO><name>n</name><uniqueIdentifier>note-5</uniqueIdentifier>"
      "<authorUsername>ana.ruiz</authorUsername><authorId>u-42</authorId>"
      "<modifiedDate>1700000000000</modifiedDate><content>Call \"Bo\" &amp; check p.3</content>"
      "<Content>ignored</Content></NoteTO></noteList>");
  CQZNoteTO note(xml.Find("NoteTO"));
  EXPECT_EQ(U8(note.GetNoteName()), "n");
  EXPECT_EQ(U8(note.GetNoteID()), "note-5");
  EXPECT_EQ(U8(note.GetNoteAuthorUsername()), "ana.ruiz");
  EXPECT_EQ(U8(note.GetNoteAuthorId()), "u-42");
  EXPECT_EQ(note.GetNoteModifiedDate(), 1700000000000ULL);
  EXPECT_EQ(U8(note.GetNoteContent()), "Call \"Bo\" & check p.3");
  EXPECT_EQ(U8(note.GenerateXML()),
            "<NoteTO><name>n</name><uniqueIdentifier>note-5</uniqueIdentifier>"
            "<authorUsername>ana.ruiz</authorUsername><authorId>u-42</authorId>"
            "<modifiedDate>1700000000000</modifiedDate><content>Call &quot;Bo&quot; &amp; check p.3</content>"
            "</NoteTO>");

  EXPECT_EQ(U8(CQZNoteTO().GenerateXML()),
            "<NoteTO><name></name><uniqueIdentifier></uniqueIdentifier><authorUsername></authorUsername>"
            "<authorId></authorId><modifiedDate>0</modifiedDate><content></content></NoteTO>");
}

// A note's text is shared by the note's copies: a job's notes are copied
// with every copy of its record (each panel's list, each broadcast), and a
// note may be megabytes. A copy changed afterwards changes alone. Counted
// by the heap's bytes in use (glibc's count).
TEST_F(NoteTest, CopiesOfANoteShareItsTextUntilOneIsChanged) {
  const std::u16string text(4 << 20, u'n');
  CQZJobTO job;
  job.SetJobID("J1");
  job.CreateNewNote(PMString(text));
  auto inUse = [] {
    const struct mallinfo2 heap = mallinfo2();
    return static_cast<double>(heap.uordblks + heap.hblkhd);
  };
  const double before = inUse();
  {
    const CQZJobTO copy(&job);
    K2Vector<CQZNoteTO> notes = copy.GetNoteTOList();
    K2Vector<CQZNoteTO> again = notes;
    EXPECT_LT(inUse() - before, 64.0 * 1024) << "a copy took the note's text along";
    again[0].SetNoteContent("changed");
    EXPECT_EQ(again[0].GetNoteContent(), PMString("changed"));
    EXPECT_EQ(notes[0].GetNoteContent().GetUTF16(), text);
    EXPECT_EQ(copy.GetNoteTOList()[0].GetNoteContent().GetUTF16(), text);
  }
  EXPECT_EQ(job.GetNoteTOList()[0].GetNoteContent().GetUTF16(), text);
}

TEST_F(NoteTest, ModifiedDateReadsWithAutomaticBase) {
  struct Case {
    const char* xml;
    uint64 expected;
  };
  const Case cases[] = {
      {"<n><modifiedDate>1700000000000</modifiedDate></n>", 1700000000000ULL},
      {"<n><modifiedDate>0x1F</modifiedDate></n>", 31},
      {"<n><modifiedDate>017</modifiedDate></n>", 15},
      {"<n><modifiedDate>soon</modifiedDate></n>", 0},
      {"<n><modifiedDate/></n>", 0},
      {"<n><modifiedDate>-1</modifiedDate></n>", 0},  // not the largest date there is
      {"<n></n>", 0},
  };
  for (const Case& c : cases) {
    ParsedXml xml(c.xml);
    EXPECT_EQ(CQZNoteTO(xml.Root()).GetNoteModifiedDate(), c.expected) << c.xml;
  }
}

TEST_F(NoteTest, DeleteIconOnlyForTheAuthor) {
  struct Case {
    const char* loggedInID;
    const char* loggedInName;
    const char* authorId;
    const char* authorUsername;
    bool expected;
  };
  const Case cases[] = {
      {"u-42", "ana.ruiz", "", "ANA.Ruiz", true},      // no author ID: by user name, ignoring case
      {"u-42", "ana.ruiz", "", "bo", false},
      {"u-42", "ana.ruiz", "U-42", "someone", true},   // by ID, ignoring case; the name plays no part
      {"u-42", "ana.ruiz", "u-7", "ana.ruiz", false},
      {"u-42", "ana.ruiz", "", "", false},             // anonymous note
      {"", "", "", "", false},                         // nobody logged in is nobody's author
      {"", "", "u-7", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.authorId) + "/" + c.authorUsername + " as " + c.loggedInName);
    LogIn(c.loggedInID, c.loggedInName);
    CQZNoteTO note;
    note.SetNoteAuthorId(c.authorId);
    note.SetNoteAuthorUsername(c.authorUsername);
    EXPECT_EQ(note.CanShowDeleteIcon() != 0, c.expected);
    // The compared author text is user data and stays out of the string tables.
    EXPECT_FALSE(*c.authorId ? note.GetNoteAuthorId().GetTranslatable()
                             : note.GetNoteAuthorUsername().GetTranslatable());
  }
}

TEST_F(NoteTest, ModifiedDateShowsDayAndMonthFromTheStringTables) {
  HostStrings::AddTranslation("0x1a4f00kQZMTuesdayStringKey", "Tuesday");
  HostStrings::AddTranslation("0x1a4f00kQZMNovemberStringKey", "November");
  struct Case {
    uint64 ms;
    const char* expected;
  };
  const Case cases[] = {
      {1700000000000ULL, "Tuesday, November 14, 2023 22:13:20"},
      // Keys without a text in the tables are shown as they are.
      {0, "0x1a4f00kQZMThursdayStringKey, 0x1a4f00kQZMJanuaryStringKey 1, 1970 00:00:00"},
  };
  for (const Case& c : cases) {
    CQZNoteTO note;
    note.SetNoteModifiedDate(c.ms);
    EXPECT_EQ(U8(note.GetModifiedDateAsString()), c.expected);
    EXPECT_NE(LogText().find(std::string("\tINFO\t9CQZNoteTO - GetModifiedDateAsString : strNoteModifiedDate = ") +
                             c.expected + "\r\n"),
              std::string::npos);
  }
  EXPECT_NE(LogText().find("\tINFO\t9CQZNoteTO - GetModifiedDateAsString\r\n"), std::string::npos);
}

}  // namespace
