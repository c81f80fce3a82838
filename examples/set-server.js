// Stores the Quzara server the client logs in to, as the login dialog's
// "Server" line then shows it (a server of its own rather than a region's):
//   qzhost --script examples/set-server.js server=http://127.0.0.1:8080
// The address is kept in the client's settings below the documents folder
// ($QZ_DOCUMENTS_DIR, else ~/Documents) until Quzara > Preferences... >
// "Reset server and region" clears it. Refused while logged in.
var server = app.scriptArgs.getValue('server');
if (!server) throw new Error('no server: pass server=http://HOST:PORT');
app.SetQuzaraServer(server);
print('server: ' + app.GetQuzaraServer());
