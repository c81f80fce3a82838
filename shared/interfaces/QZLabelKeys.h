#pragma once
// The keys of the labels that tie documents and links to jobs. Documents
// saved by every earlier release carry them, so they are a stored format:
// this is the one place that spells them, and a value here never changes.

namespace QZLabelKeys {

// The ID of the job a document or a placed link belongs to.
inline constexpr char kJobID[] = "com.corvash.quzara.jobid";
// The link-to ID that tells the placements of one job in a document apart.
inline constexpr char kLinkToID[] = "com.corvash.quzara.linktoid";
// The UID of the host link, in decimal, as the link was labelled.
inline constexpr char kLinkID[] = "com.corvash.quzara.linkid";
// "true" on the placement of a job that has no file yet.
inline constexpr char kIsPromise[] = "com.corvash.quzara.ispromise";
// The server file ID of the placed file, as the layout job records it.
inline constexpr char kFileID[] = "com.corvash.quzara.fileid";
// The tenant a document or a placed job belongs to.
inline constexpr char kTenantID[] = "com.corvash.quzara.tenantid";
// "true" on a read-only copy of a job's current version.
inline constexpr char kReadOnly[] = "com.corvash.quzara.readOnly";
// "true" on a read-only copy of a job's previous version.
inline constexpr char kReadOnlyPrevVersion[] = "com.corvash.quzara.readOnlyPrevVersion";
// The label format version a document's labels were written in, on a document.
inline constexpr char kVersion[] = "com.corvash.quzara.version";
// The label format documents are written in now; a document whose version
// label is empty or names an older format has its labels migrated on open.
inline constexpr char kCurrentVersion[] = "5";
// The job's name, on a document.
inline constexpr char kJobName[] = "com.corvash.quzara.jobname";
// The link's path before it was converted, on a link.
inline constexpr char kOriginalLinkPath[] = "com.corvash.quzara.originalLinkPath";
// "true" on a document opened without the check of its job's check-out
// state, "false" on one that was checked; the UI reads it.
inline constexpr char kCheckoutStateIgnored[] = "CheckoutStateIgnored";

}  // namespace QZLabelKeys
