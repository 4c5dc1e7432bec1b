// Sound control owned by the configuration store. The operations change
// nothing and report success.
#ifndef SHARED_ORV_SOUND_MANAGER_H_
#define SHARED_ORV_SOUND_MANAGER_H_

// Final: the store owns the only one and never destroys it, so no virtual
// destructor is declared.
class ORVSoundManager final {
 public:
  virtual bool SetVolume(float) { return true; }
  virtual bool MuteVolume() { return true; }
  virtual bool RestorePreviousVolume() { return true; }
};

#endif  // SHARED_ORV_SOUND_MANAGER_H_
