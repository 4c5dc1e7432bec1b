// Stands in for the testing web application: the bridge object it offers
// the page (ORV.eventBridge.receiver, with register and emit) and the App
// object whose attributes let the helper's queued log lines in. Every page
// event it receives is printed, so the transcript shows it as a console line.
var ORV = {
  eventBridge: {
    receiver: {
      handler: null,
      register: function (handler) {
        ORV.eventBridge.receiver.handler = handler;
        console.log('app: bridge handler registered');
      },
      emit: function (evt, payload, line) {
        if (evt == 'LogMessage') {
          console.log('app: page event LogMessage [' + payload + '] ' + line);
          return;
        }
        var text = typeof payload == 'string' ? payload : JSON.stringify(payload);
        if (text && text.length > 200) text = text.substring(0, 200) + '...';
        console.log('app: page event ' + evt + (payload === undefined ? '' : ' ' + text));
      }
    }
  }
};
var App = {attributes: {student: 'demo'}};

// The application's requests go through the handler the bridge registered.
function request(event, payload) {
  return ORV.eventBridge.receiver.handler({event: event, payload: payload});
}
