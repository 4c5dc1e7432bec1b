// The page bridge ORV_native, run in every V8 context of the renderer.
// Native functions are declared inside the one method that calls them, so
// page code can reach native code only through these methods.
var ORV_native;
if (!ORV_native)
  ORV_native = {};

(function() {
  // Dispatches one request of the testing web application. Registered with
  // ORV.eventBridge.receiver by initialize, so it is called as a plain
  // function: it names ORV_native, never this.
  ORV_native.emit = function(eventHolder) {
    native function onEvent();
    if (eventHolder.event == "ComputerDetailsRequest") {
      var details = ORV_native.getPlatformInfo();
      ORV.eventBridge.receiver.emit("PlatformInfoResponse",
                                    JSON.stringify(details));
      return details;
    } else if (eventHolder.event == "SecurityDetails") {
      ORV_native.parseSecurityDetails(eventHolder.payload);
      return;
    } else if (eventHolder.event == "addReadinessTests") {
      ORV_native.addReadinessTests(eventHolder.payload);
      return;
    } else if (eventHolder.event == "getSavedReadiness") {
      ORV_native.getSavedReadiness();
      return;
    }
    return onEvent(eventHolder.event, eventHolder.payload);
  };

  // Raises the page event "bounce" with m in the main frame.
  ORV_native.bounce = function(m) {
    native function castle();
    return castle(m);
  };

  // Native code raises page events through here.
  ORV_native.sendEvent = function(evt, payload) {
    if (typeof ORV == "object" &&
        typeof ORV.eventBridge.receiver.emit == "function") {
      ORV.eventBridge.receiver.emit(evt, payload);
    }
  };

  ORV_native.quit = function(code) {
    native function quit();
    return quit(code);
  };

  ORV_native.getPlatformInfo = function() {
    native function getPlatformInfo();
    var info = {};
    getPlatformInfo(info);
    return info;
  };

  ORV_native.parseSecurityDetails = function(payload) {
    native function parseSecurityDetails();
    parseSecurityDetails(payload);
    ORV.eventBridge.receiver.emit("SecurityDetailsUIT", null);
    return true;
  };

  // Appends the native readiness tests to the application's list and hands
  // the list back; on any failure the payload goes back untouched.
  ORV_native.addReadinessTests = function(payload) {
    native function addReadinessTests();
    try {
      var tests = JSON.parse(payload);
      addReadinessTests(tests);
      ORV.eventBridge.receiver.emit("addReadinessTests", JSON.stringify(tests));
    } catch (e) {
      ORV.eventBridge.receiver.emit("addReadinessTests", payload);
    }
  };

  ORV_native.getSavedReadiness = function() {
    native function getSavedReadiness();
    try {
      ORV.eventBridge.receiver.emit("getSavedReadiness", getSavedReadiness());
    } catch (e) {
      ORV.eventBridge.receiver.emit("getSavedReadiness", "{}");
    }
  };

  // Registers emit with the application once its bridge exists.
  ORV_native.initialize = function() {
    if (!ORV_native.isInitialized &&
        typeof ORV == "object" &&
        ORV.eventBridge &&
        ORV.eventBridge.receiver &&
        typeof ORV.eventBridge.receiver.register == "function") {
      ORV.eventBridge.receiver.register(ORV_native.emit);
      ORV_native.isInitialized = 1;
    }
  };
})();
