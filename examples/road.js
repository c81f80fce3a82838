// The main road from a script: log in, find a job, check it out, check it
// in, log out. Run it with
//   qzhost --script examples/road.js user=demo password=demo server=http://127.0.0.1:8080
// The password comes in as an argument and is never printed.
var args = app.scriptArgs;
if (args.isDefined('server')) app.SetQuzaraServer(args.getValue('server'));
app.Login(args.getValue('user'), args.getValue('password'));
print('logged in: ' + app.IsLoggedIn());

// A job of our own to work on, found again by its object.
var made = app.CreateJob('/', 'Road%20job');
var job = made.GetJobDetails();
print('job: ' + job.jobName);

print('checked out: ' + job.CheckOut());
print('holder: ' + job.isCheckedOutByCurrentUser);
try {
  print('check-in started: ' + job.CheckIn());
} catch (e) {
  // The server's or the model's reason, as a script error code.
  print('check-in refused: ' + e.number);
}
app.WriteToLog('road script done');
print('logged out: ' + app.Logout());
