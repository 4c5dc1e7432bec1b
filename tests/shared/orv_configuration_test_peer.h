// Tests' view into the configuration store: its kept members, and the two
// seams that nothing in the program opens (the prefix gate and callbacks).
#ifndef TESTS_SHARED_ORV_CONFIGURATION_TEST_PEER_H_
#define TESTS_SHARED_ORV_CONFIGURATION_TEST_PEER_H_

#include "shared/orv_configuration.h"

class ORVConfigurationTestPeer {
 public:
  static void OpenPrefixGate() { store()->prefixGate = store(); }
  static void SetCallback(const std::string& key, ORVConfiguration::ChangeCallback callback) {
    store()->changeCallbacks[key] = callback;
  }
  static size_t CallbackCount() { return store()->changeCallbacks.size(); }
  static const std::vector<std::string>& ouIds() { return store()->ouIds; }
  static const std::vector<std::string>& validUrlPrefixes() { return store()->validUrlPrefixes; }
  static const std::vector<std::string>& authorizedHeaderPrefixes() {
    return store()->authorizedHeaderPrefixes;
  }
  static const std::string& configJson() { return store()->configJson; }
  static const Json::Value& configRoot() { return store()->configRoot; }
  static const std::map<std::string, bool>& permissions() { return store()->permissions; }
  static const std::map<std::string, std::string>& stringConfig() { return store()->stringConfig; }
  // Ends the store and detaches its log appender, so that the next use
  // builds a fresh one, as in a new process.
  static void Reset() {
    log4cxx::Logger::getRootLogger()->removeAppender(LOG4CXX_STR("AddLogAppender"));
    delete ORVConfiguration::instance;
    ORVConfiguration::instance = nullptr;
  }

 private:
  static ORVConfiguration* store() { return ORVConfiguration::get(); }
};

#endif  // TESTS_SHARED_ORV_CONFIGURATION_TEST_PEER_H_
