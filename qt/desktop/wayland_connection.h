// Whether a Wayland compositor has hung up on a connection this process holds, told by the
// kernel's state of the socket alone, without reading from it or speaking the protocol. Qt's
// connection is the one asked about: a compositor that hangs up before announcing anything leaves
// Qt with no compositor object to make a window with, and Qt's own notice of the broken connection
// comes from a thread of its own, which a busy machine may let come too late.
#pragma once

#include <string_view>

namespace feecalc::ui {

// Whether the peer of the connected socket fd has hung up (closed it, or shut down its writing):
// nothing more will ever come from it. False for a live peer, whatever it has sent and this
// process not read yet, and for a descriptor that is no connected socket.
//   socket whose peer closed          -> true
//   socket whose peer is alive        -> false
//   a pipe, a file, a closed number   -> false
bool peerHungUp(int fd);

// Whether a descriptor of this process is connected to the listening socket at socketPath (a
// full path, as its owner bound it) and that peer has hung up. False where no descriptor is
// connected there, or where each one that is has a live peer.
//   connected to "/run/user/1000/wayland-0", compositor hung up -> true
//   connected there, compositor alive                           -> false
//   no connection there                                         -> false
bool hungUpConnectionTo(std::string_view socketPath);

}  // namespace feecalc::ui
