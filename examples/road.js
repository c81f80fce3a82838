// The main road from a script, on a job the server lists: log in to one
// tenant of a user with two, find a free job through a saved filter, check
// it out, edit it (its working file, a new name, a status and a note), check
// it in, and learn how the check-in ended. Run it against the stand-in
// server (scripts/run's, or `build/bin/qz-standin-server --port 8080`) with
//   qzhost --script examples/road.js user=editor password=editor-Pass1 \
//          tenant='Tenant A' folder=/tmp/road server=http://127.0.0.1:8080
// The password comes in as an argument and is never printed. `folder` must
// exist: the working file is exported into it and checked in from there.
var args = app.scriptArgs;
if (args.isDefined('server')) app.SetQuzaraServer(args.getValue('server'));
var user = args.getValue('user'), password = args.getValue('password'), tenant = args.getValue('tenant');
app.Login(user, password, tenant);
print('logged in: ' + app.IsLoggedIn() + ', tenant: ' + app.GetTenant());

var profiles = app.profiles, names = [];
for (var i = 0; i < profiles.length; ++i) names.push(profiles[i].name);
print('profiles: ' + names.join(', '));

// The first free job of the filter whose working file is a text file.
var free = app.ExecuteFilter('Free to check out'), job = null;
for (var i = 0; i < free.length && !job; ++i)
  if (free[i].workingFileExtension === 'txt') job = free[i];
if (!job) throw new Error('no free text job in the filter "Free to check out"');
var name = job.jobName;
print('job: ' + name + ' (' + job.status + ')');

// A refused check-out throws: the script ends with the reason.
job.CheckOut();
print('holder: ' + job.isCheckedOutByCurrentUser);

// The edit: the working file goes up from the folder under a new name, with
// a new status and a note.
var folder = args.getValue('folder');
job.ExportWorkingFile(folder);
var file = new File(folder + '/' + job.workingFileName);
print('check-in started: ' +
      job.CheckIn(file, name + ' (edited)', 'Approved', '', false, false, [], 'edited from a script'));

// The check-in goes on after CheckIn returned. Logout waits for it to end;
// logged in again, the job's properties tell how it ended.
app.WriteToLog('road script done');
print('logged out: ' + app.Logout());
app.Login(user, password, tenant);
print('checked in: ' + !job.isCheckedOut + ', now: ' + job.jobName + ' (' + job.status + ')');
app.Logout();
