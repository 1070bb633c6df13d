// Whether SDL talked to the X server since events were last taken in: it
// may then have queued events that the X socket no longer shows, so the
// sleeper looks at SDL's queue before it waits on the socket.
#pragma once

namespace host {

struct ServerTraffic {
  bool since_events = true;

  void Note() { since_events = true; }
};

}  // namespace host
