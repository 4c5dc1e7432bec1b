// Sound control owned by the configuration store. The operations change
// nothing and report success.
#ifndef SHARED_ORV_SOUND_MANAGER_H_
#define SHARED_ORV_SOUND_MANAGER_H_

class ORVSoundManager {
 public:
  virtual bool SetVolume(float) { return true; }
  virtual bool MuteVolume() { return true; }
  virtual bool RestorePreviousVolume() { return true; }

 protected:
  // Never destroyed (the store keeps it for the life of the process), so no
  // virtual destructor is declared; a protected one keeps a delete through
  // the base out of reach.
  ~ORVSoundManager() = default;
};

#endif  // SHARED_ORV_SOUND_MANAGER_H_
