#!/usr/bin/python3
# Drops files on an X window as a file manager does, through the XDND protocol: an X window of ours owns
# the XdndSelection and offers the paths as text/uri-list; the target is told of the drag (XdndEnter),
# where it is (XdndPosition), and then of the drop. Wine turns such a drop into WM_DROPFILES.
#
#   xdnd-drop.py WINDOW_ID X Y PATH...      X, Y: where in the window the drop lands
import sys
import time
import urllib.parse

from Xlib import X, Xatom, display, protocol


def main():
    target_id, x, y = int(sys.argv[1]), int(sys.argv[2]), int(sys.argv[3])
    paths = sys.argv[4:]
    d = display.Display()
    root = d.screen().root
    atom = lambda name: d.intern_atom(name)
    uri_list = atom("text/uri-list")
    selection = atom("XdndSelection")
    data = "".join("file://" + urllib.parse.quote(p) + "\r\n" for p in paths).encode("utf-8")

    source = root.create_window(0, 0, 1, 1, 0, X.CopyFromParent)
    source.set_selection_owner(selection, X.CurrentTime)
    target = d.create_resource_object("window", target_id)
    # The top-level window that says it takes drops, and the XDND version it speaks.
    aware = target.get_full_property(atom("XdndAware"), Xatom.ATOM)
    version = min(5, aware.value[0]) if aware else 5
    origin = target.translate_coords(root, 0, 0)
    at = ((-origin.x + x) << 16) | (-origin.y + y)

    def send(name, values):
        event = protocol.event.ClientMessage(window=target, client_type=atom(name),
                                             data=(32, (values + [0] * 5)[:5]))
        target.send_event(event)
        d.flush()

    def serve(until, wanted=None):
        # Answers requests for the paths until the time given or the client message wanted.
        while time.time() < until:
            while d.pending_events():
                e = d.next_event()
                if e.type == X.SelectionRequest:
                    if e.target == uri_list:
                        e.requestor.change_property(e.property, uri_list, 8, data)
                        prop = e.property
                    else:
                        prop = X.NONE
                    notify = protocol.event.SelectionNotify(time=e.time, requestor=e.requestor,
                                                            selection=e.selection, target=e.target, property=prop)
                    e.requestor.send_event(notify)
                    d.flush()
                elif e.type == X.ClientMessage and wanted and e.client_type == atom(wanted):
                    return e
            time.sleep(0.02)
        return None

    source_id = source.id
    send("XdndEnter", [source_id, version << 24, uri_list])
    serve(time.time() + 1.0)
    send("XdndPosition", [source_id, 0, at, X.CurrentTime, atom("XdndActionCopy")])
    status = serve(time.time() + 5.0, "XdndStatus")
    if not status or not (status.data[1][1] & 1):
        sys.exit("the window does not take the drop")
    send("XdndDrop", [source_id, 0, X.CurrentTime])
    serve(time.time() + 5.0, "XdndFinished")
    source.destroy()
    d.flush()


main()
