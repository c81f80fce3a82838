// The job XML the server receives with a save, a check-in or a creation:
// golden texts, what the user's rights leave out, and the XML checked with
// xmllint as the server's parser would meet it.
#include <gtest/gtest.h>

#include <string>

#include "CQZJobTO.h"
#include "IQZJobsModel.h"
#include "JobTestSupport.h"
#include "SessionUserSupport.h"
#include "ToolRun.h"

namespace qztest {
namespace {

// A job as the server sends it: every part the writer may write.
const char kFullJob[] =
    "<JobTO><name>Spring &amp; &quot;Summer&quot; &lt;1&gt;</name><uniqueIdentifier>J1</uniqueIdentifier>"
    "<originalIdentifier>orig-j1</originalIdentifier><sourceIdentifier>src-1</sourceIdentifier>"
    "<details><assignedTo><name>Bob</name><uniqueIdentifier>U-bob</uniqueIdentifier></assignedTo>"
    "<hasSubJobs>true</hasSubJobs><lastModified>1767225600000</lastModified>"
    "<relinkChildren>true</relinkChildren><canEditPermissions>false</canEditPermissions>"
    "<dnaRefTO><name>Article</name><uniqueIdentifier>P-ART</uniqueIdentifier></dnaRefTO>"
    "<workflowStatusRef><name>Open</name><uniqueIdentifier>OPEN</uniqueIdentifier></workflowStatusRef>"
    "<targetMediaRefTOs><ReferenceTO><name>Web</name><uniqueIdentifier>TM-web</uniqueIdentifier></ReferenceTO>"
    "</targetMediaRefTOs>"
    "<checkOutBy><name>Me</name><uniqueIdentifier>U-1</uniqueIdentifier></checkOutBy>"
    "<linkListTO><name>links</name><uniqueIdentifier>L-1</uniqueIdentifier><linkTOs/></linkListTO>"
    "<customMetaDataValueListTO><name>cmd</name><uniqueIdentifier>CMD-1</uniqueIdentifier>"
    "<customMetaDataListTO><CustomMetaDataValueTO><name>Desk</name><uniqueIdentifier>V-1</uniqueIdentifier>"
    "<value class=\"string\">News &amp; Views</value><customMetaDataFieldRef><name>Desk</name>"
    "<uniqueIdentifier>F-desk</uniqueIdentifier></customMetaDataFieldRef></CustomMetaDataValueTO>"
    "</customMetaDataListTO></customMetaDataValueListTO>"
    "<noteList><NoteTO><name>n</name><uniqueIdentifier>N-1</uniqueIdentifier><authorUsername>bob</authorUsername>"
    "<authorId>U-bob</authorId><modifiedDate>1767225600000</modifiedDate><content>Check &amp; send</content>"
    "</NoteTO></noteList>"
    "</details></JobTO>";

// A parse failure is reported but does not stop the test, because a function that returns a value
// cannot use ASSERT. The parsed document ends with this call while the callers go on using the
// job, so the returned job has to stand without the tree it was read from.
CQZJobTO ReadJob(const std::string& xml) {
  ParsedXml parsed(xml);
  EXPECT_TRUE(parsed.ok()) << xml;
  return CQZJobTO(parsed.Root());
}

// The names of the root's child elements, joined with ",".
std::string Outline(const PMString& xml) {
  ParsedXml parsed(U8(xml));
  // The marker is returned in place of a list, so comparing it with an expected outline fails and
  // shows the cause. The parse thus doubles as a check that the text is well-formed.
  if (!parsed.ok()) return "(not XML)";
  std::string names;
  IIDXMLDOMNode* root = parsed.Root();
  for (int32 i = 0; i < root->GetChildCount(); ++i)
    names += (names.empty() ? "" : ",") + std::string(root->GetChildNode(i)->GetNodeNameUTF8());
  // The comma goes in front of every name but the first, so two children give
  // "name,uniqueIdentifier". Texts, attributes and deeper elements leave no trace here; a test
  // that cares about them has to compare the XML itself.
  return names;
}

class JobXmlWritingTest : public SessionTest {
 protected:
  void SetUp() override {
    // OPEN carries the three rights that let the editable parts through, while LOCKED is listed
    // with none. A status missing from this list, such as GONE further down, is a third case and
    // not the same as LOCKED, although both lead to the same outline.
    LogInAs("U-1", "me", "",
            StatusRights("OPEN", {"canEditMetadata", "canChangeStatus", "canChangeAssignment"}) +
                StatusRights("LOCKED", {}));
  }

  // The workspace's jobs model holds the job with this assignee, as the
  // server last sent it.
  static void ModelKnows(const std::string& jobID, const std::string& assigneeID) {
    InterfacePtr<IQZJobsModel> model = SessionWorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL);
    // ASSERT leaves this helper only, and the calling test carries on. If the model is missing,
    // the expectations about the assignee fail afterwards as well, so read the first failure.
    ASSERT_TRUE(model);
    // Both IDs are pasted into the XML without escaping, so they must be free of markup
    // characters. Here assignedTo stands directly under JobTO, while kFullJob has it inside
    // details.
    model->Create(PMString("<ServerResponse><success>true</success><resultList><JobTO><name>x</name><uniqueIdentifier>" +
                           jobID + "</uniqueIdentifier><assignedTo><name>a</name><uniqueIdentifier>" + assigneeID +
                           "</uniqueIdentifier></assignedTo></JobTO></resultList></ServerResponse>"));
  }

  // xmllint's verdict on the text as a document of its own.
  std::string Lint(const PMString& xml) {
    // Each call overwrites the same file, so the verdict belongs to the text passed last.
    const auto file = documents_ / "job.xml";
    WriteFile(file, U8(xml));
    // With --noout xmllint does not print the document, which leaves its messages as the output.
    // Returning them instead of a plain false puts the parser's complaint into the failure text.
    const ToolRun run = RunTool("xmllint --noout " + Quoted(file.string()));
    return run.status == 0 ? "ok" : run.output;
  }
};

TEST_F(JobXmlWritingTest, FullJobIsWrittenInTheServersOrderWithItsTextsEscaped) {
  // The job read below is assigned to U-bob. Because the model says U-alice, the assignee counts
  // as changed and assignedTo is written; with U-bob in the model the element would be missing
  // from the golden text.
  ModelKnows("J1", "U-alice");  // the assignee was changed here
  CQZJobTO job = ReadJob(kFullJob);
  const PMString xml = job.GenerateXML();
  // The input nests most parts in details, yet the output has them directly under JobTO and in an
  // order of its own. Two spellings differ as well: the class attribute comes back in single
  // quotes, and the empty linkTOs becomes an opening and a closing tag.
  EXPECT_EQ(U8(xml),
            "<JobTO><name>Spring &amp; &quot;Summer&quot; &lt;1&gt;</name><uniqueIdentifier>J1</uniqueIdentifier>"
            "<originalIdentifier>orig-j1</originalIdentifier><sourceIdentifier>src-1</sourceIdentifier>"
            "<assignedTo><name>Bob</name><uniqueIdentifier>U-bob</uniqueIdentifier></assignedTo>"
            "<workflowStatusRef><name>Open</name><uniqueIdentifier>OPEN</uniqueIdentifier></workflowStatusRef>"
            "<customMetaDataValueListTO><name>cmd</name><uniqueIdentifier>CMD-1</uniqueIdentifier>"
            "<customMetaDataListTO><CustomMetaDataValueTO><name>Desk</name><uniqueIdentifier>V-1</uniqueIdentifier>"
            "<value class='string'>News &amp; Views</value><customMetaDataFieldRef><name>Desk</name>"
            "<uniqueIdentifier>F-desk</uniqueIdentifier></customMetaDataFieldRef></CustomMetaDataValueTO>"
            "</customMetaDataListTO></customMetaDataValueListTO>"
            "<targetMediaRefTOs><ReferenceTO><name>Web</name><uniqueIdentifier>TM-web</uniqueIdentifier>"
            "</ReferenceTO></targetMediaRefTOs>"
            "<checkOutBy><name>Me</name><uniqueIdentifier>U-1</uniqueIdentifier></checkOutBy>"
            "<hasSubJobs>true</hasSubJobs>"
            "<linkListTO><name>links</name><uniqueIdentifier>L-1</uniqueIdentifier><linkTOs></linkTOs></linkListTO>"
            "<dnaRefTO><name>Article</name><uniqueIdentifier>P-ART</uniqueIdentifier></dnaRefTO>"
            "<noteList><NoteTO><name>n</name><uniqueIdentifier>N-1</uniqueIdentifier>"
            "<authorUsername>bob</authorUsername><authorId>U-bob</authorId><modifiedDate>1767225600000</modifiedDate>"
            "<content>Check &amp; send</content></NoteTO></noteList>"
            "<lastModified>1767225600000</lastModified><relinkChildren>true</relinkChildren>"
            "<canEditPermissions>false</canEditPermissions></JobTO>");
  EXPECT_EQ(Lint(xml), "ok");
  // What the server parses is what the user typed.
  EXPECT_EQ(U8(ReadJob(U8(xml)).GetJobName()), "Spring & \"Summer\" <1>");
}

TEST_F(JobXmlWritingTest, RightsAndChangesDecideTheEditableParts) {
  // Compare the rows to see what depends on what. Against the first, the second loses only
  // assignedTo, because the assignee equals the model's. LOCKED and GONE lose four parts:
  // assignedTo, workflowStatusRef, customMetaDataValueListTO and targetMediaRefTOs. An empty job
  // ID or an empty status ID brings all four back, even with LOCKED for the new job.
  const struct {
    const char* what;
    const char* id;
    const char* status;
    const char* modelAssignee;  // nullptr: the model does not know the job
    const char* outline;
  } cases[] = {
      {"rights granted, assignee changed", "J1", "OPEN", "U-alice",
       "name,uniqueIdentifier,originalIdentifier,sourceIdentifier,assignedTo,workflowStatusRef,"
       "customMetaDataValueListTO,targetMediaRefTOs,checkOutBy,hasSubJobs,linkListTO,dnaRefTO,noteList,"
       "lastModified,relinkChildren,canEditPermissions"},
      {"assignee as the model has it", "J1", "OPEN", "U-bob",
       "name,uniqueIdentifier,originalIdentifier,sourceIdentifier,workflowStatusRef,"
       "customMetaDataValueListTO,targetMediaRefTOs,checkOutBy,hasSubJobs,linkListTO,dnaRefTO,noteList,"
       "lastModified,relinkChildren,canEditPermissions"},
      {"a status that forbids every edit", "J1", "LOCKED", "U-alice",
       "name,uniqueIdentifier,originalIdentifier,sourceIdentifier,checkOutBy,hasSubJobs,linkListTO,dnaRefTO,"
       "noteList,lastModified,relinkChildren,canEditPermissions"},
      {"a status the session does not list", "J1", "GONE", "U-alice",
       "name,uniqueIdentifier,originalIdentifier,sourceIdentifier,checkOutBy,hasSubJobs,linkListTO,dnaRefTO,"
       "noteList,lastModified,relinkChildren,canEditPermissions"},
      {"a new job: no rights asked", "", "LOCKED", nullptr,
       "name,uniqueIdentifier,originalIdentifier,sourceIdentifier,assignedTo,workflowStatusRef,"
       "customMetaDataValueListTO,targetMediaRefTOs,checkOutBy,hasSubJobs,linkListTO,dnaRefTO,noteList,"
       "lastModified,relinkChildren,canEditPermissions"},
      {"no status: no rights asked", "J1", "", "U-alice",
       "name,uniqueIdentifier,originalIdentifier,sourceIdentifier,assignedTo,workflowStatusRef,"
       "customMetaDataValueListTO,targetMediaRefTOs,checkOutBy,hasSubJobs,linkListTO,dnaRefTO,noteList,"
       "lastModified,relinkChildren,canEditPermissions"},
  };
  for (const auto& c : cases) {
    // The rows share one session and its model, so every row with a known job states the assignee
    // it counts on before its XML is generated. The row without one uses an empty job ID.
    if (c.modelAssignee) ModelKnows(c.id, c.modelAssignee);
    CQZJobTO job = ReadJob(kFullJob);
    // The ID and the status from kFullJob are replaced before writing, so a row is decided by its
    // own values. The assignee stays U-bob throughout, which is what modelAssignee is measured
    // against.
    job.SetJobID(c.id);
    CQZWorkflowStatusRef status;
    status.SetID(c.status);
    status.SetName(c.status);
    job.SetWorkflowStatusRef(status);
    const PMString xml = job.GenerateXML();
    EXPECT_EQ(Outline(xml), c.outline) << c.what;
    EXPECT_EQ(Lint(xml), "ok") << c.what;
  }
}

TEST_F(JobXmlWritingTest, EmptyPartsTakeTheirEmptyForms) {
  // Nothing is parsed here, so the golden text shows the defaults. Single references and the
  // target media collapse to one empty tag, as in <checkOutBy/>, whereas the metadata, link and
  // note lists keep an opening and a closing tag. The date becomes 0 and the flags false. An unset
  // assignee has no empty form: assignedTo is absent.
  CQZJobTO job;
  job.SetJobID("J2");
  job.SetJobName("A&B");
  const PMString xml = job.GenerateXML();
  EXPECT_EQ(U8(xml),
            "<JobTO><name>A&amp;B</name><uniqueIdentifier>J2</uniqueIdentifier><originalIdentifier></originalIdentifier>"
            "<sourceIdentifier></sourceIdentifier><workflowStatusRef/>"
            "<customMetaDataValueListTO><name></name><uniqueIdentifier></uniqueIdentifier><customMetaDataListTO>"
            "</customMetaDataListTO></customMetaDataValueListTO><targetMediaRefTOs/><checkOutBy/>"
            "<hasSubJobs>false</hasSubJobs><linkListTO><name></name><uniqueIdentifier></uniqueIdentifier><linkTOs>"
            "</linkTOs></linkListTO><dnaRefTO/><noteList></noteList><lastModified>0</lastModified>"
            "<relinkChildren>false</relinkChildren><canEditPermissions>false</canEditPermissions></JobTO>");
  EXPECT_EQ(Lint(xml), "ok");
}

TEST_F(JobXmlWritingTest, OutputLinksGoBetweenTheLinksAndTheProfile) {
  // With the assignee equal to the model's, assignedTo drops out. The expected outline is
  // therefore the second row of the rights test with jobOutputLinks added between linkListTO and
  // dnaRefTO.
  ModelKnows("J1", "U-bob");
  CQZJobTO job = ReadJob(kFullJob);
  ParsedXml links(
      "<jobOutputLinks><name>out</name><uniqueIdentifier>O-1</uniqueIdentifier><jobOutputLinkTOs>"
      "<JobOutputLinkTO><name>pdf</name><uniqueIdentifier>OL-1</uniqueIdentifier><linkKind>pdf</linkKind>"
      "<jobRefTO><name>Print</name><uniqueIdentifier>J9</uniqueIdentifier></jobRefTO></JobOutputLinkTO>"
      "</jobOutputLinkTOs></jobOutputLinks>");
  job.SetJobOutputLinks(CQZJobOutputLinks(links.Root()));
  const PMString xml = job.GenerateXML();
  EXPECT_EQ(Outline(xml),
            "name,uniqueIdentifier,originalIdentifier,sourceIdentifier,workflowStatusRef,"
            "customMetaDataValueListTO,targetMediaRefTOs,checkOutBy,hasSubJobs,linkListTO,jobOutputLinks,dnaRefTO,"
            "noteList,lastModified,relinkChildren,canEditPermissions");
  EXPECT_EQ(Lint(xml), "ok");
}

TEST_F(JobXmlWritingTest, RemarksGoLastExactlyAsStored) {
  CQZJobTO job;
  job.SetJobID("J3");
  // The remarks element is never closed and its ampersand is bare, so escaping, parsing or
  // repairing the text on the way would change it and fail the test. The whole output is then not
  // well-formed either, which is why xmllint is not asked here.
  const std::string remarks = "<remarks><RemarkTO><text>a & b</text></RemarkTO>";  // not well-formed
  job.SetRemarksXML(PMString(remarks));
  const std::string xml = U8(job.GenerateXML());
  const std::string tail = "<canEditPermissions>false</canEditPermissions>" + remarks + "</JobTO>";
  // This must stop the test. With a shorter text the unsigned subtraction below would wrap to a
  // huge position and substr would throw.
  ASSERT_GE(xml.size(), tail.size());
  EXPECT_EQ(xml.substr(xml.size() - tail.size()), tail);
}

TEST_F(JobXmlWritingTest, VariantWriterIgnoresRightsAndLeavesOutOutputLinksAndRemarks) {
  ModelKnows("J1", "U-bob");  // unchanged assignee, and no right to change it
  CQZJobTO job = ReadJob(kFullJob);
  CQZWorkflowStatusRef status;
  // Under GenerateXML this status would remove four parts, and the unchanged assignee alone would
  // remove assignedTo. The outline below contains them all, so neither test is applied by this
  // writer.
  status.SetID("LOCKED");
  job.SetWorkflowStatusRef(status);
  ParsedXml links("<jobOutputLinks><name>out</name><uniqueIdentifier>O-1</uniqueIdentifier><jobOutputLinkTOs>"
                  "<JobOutputLinkTO><name>pdf</name><uniqueIdentifier>OL-1</uniqueIdentifier></JobOutputLinkTO>"
                  "</jobOutputLinkTOs></jobOutputLinks>");
  job.SetJobOutputLinks(CQZJobOutputLinks(links.Root()));
  job.SetRemarksXML("<remarks/>");
  const std::string xml = job.GenerateXML_ZARVO();
  // The order is not that of GenerateXML: checkOutBy comes before the status, and the target media
  // follow the profile. Neither jobOutputLinks nor remarks appears, though both were set above.
  EXPECT_EQ(Outline(PMString(xml)),
            "name,uniqueIdentifier,originalIdentifier,sourceIdentifier,assignedTo,checkOutBy,workflowStatusRef,"
            "hasSubJobs,customMetaDataValueListTO,linkListTO,dnaRefTO,targetMediaRefTOs,noteList,lastModified,"
            "relinkChildren,canEditPermissions");
  // The outline shows element names and no texts, so the escaping of the job name needs a check of
  // its own.
  EXPECT_NE(xml.find("<name>Spring &amp; &quot;Summer&quot; &lt;1&gt;</name>"), std::string::npos);
}

}  // namespace
}  // namespace qztest
