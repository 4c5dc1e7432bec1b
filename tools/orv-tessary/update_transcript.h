// The updater's part of the transcript: the downloader's and the updater's
// log lines (DEBUG included), the system log, alerts, tasks and launches,
// and the distributed notifications received.
#ifndef TOOLS_ORV_TESSARY_UPDATE_TRANSCRIPT_H_
#define TOOLS_ORV_TESSARY_UPDATE_TRANSCRIPT_H_

namespace stand_in {

// Installs the observers once; the commands that touch the updater call it
// first, so the other commands' transcripts stay as they were.
void InstallUpdateTranscript();
// Shows every distributed notification this process receives from now on
// (connecting to the session bus).
void ShowDistributedNotifications();

}  // namespace stand_in

#endif  // TOOLS_ORV_TESSARY_UPDATE_TRANSCRIPT_H_
