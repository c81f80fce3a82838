// The application window on the road, for the README's first picture
// (scripts/screens runs it with qzhost --gui --script ... --screenshot):
// logged in to the stand-in server, the jobs panels filled after the login,
// and a layout job checked out, its document open in the layout window.
//   qzhost --script scripts/screens-road.js server=URL user=U password=P tenant=T folder=DIR
//   qzhost --gui --open DIR/FILE --script scripts/screens-road.js server=URL user=U password=P tenant=T
// The first run checks the job out and fetches its working file into DIR;
// the second opens it, logs in again and leaves the window to be pictured.
var args = app.scriptArgs;
app.SetQuzaraServer(args.getValue('server'));
app.Login(args.getValue('user'), args.getValue('password'), args.getValue('tenant'));
if (!app.IsLoggedIn()) throw new Error('the login was refused');

// The first layout job the drafts filter lists.
var drafts = app.ExecuteFilter('Drafts'), job = null;
for (var i = 0; i < drafts.length && !job; ++i)
  if (drafts[i].workingFileExtension === 'indd') job = drafts[i];
if (!job) throw new Error('no layout job in the filter "Drafts"');
// Run a second time with the job's document open (qzhost --open), the job
// is the user's already.
if (!job.isCheckedOutByCurrentUser) job.CheckOut();
print('checked out: ' + job.jobName);
// The first run fetches its working file into `folder`, for the second to open.
if (args.isDefined('folder')) {
  job.ExportWorkingFile(args.getValue('folder'));
  print('working file: ' + args.getValue('folder') + '/' + job.workingFileName);
}
