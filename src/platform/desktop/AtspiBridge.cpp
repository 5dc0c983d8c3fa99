#include "platform/desktop/AtspiBridge.h"

#include <dbus/dbus.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/Log.h"
#include "engine/ui/TextMeasurer.h"

namespace Platform::Desktop {

namespace {

using Engine::UI::AccessibleNode;
using Engine::UI::AccessibleRole;

constexpr const char* kPathPrefix = "/org/a11y/atspi/accessible";
constexpr const char* kRootPath = "/org/a11y/atspi/accessible/root";
constexpr const char* kRegistry = "org.a11y.atspi.Registry";
constexpr const char* kAccessible = "org.a11y.atspi.Accessible";
constexpr const char* kApplication = "org.a11y.atspi.Application";
constexpr const char* kComponent = "org.a11y.atspi.Component";
constexpr const char* kAction = "org.a11y.atspi.Action";
constexpr const char* kText = "org.a11y.atspi.Text";
constexpr const char* kProperties = "org.freedesktop.DBus.Properties";
constexpr int kTimeoutMs = 1000;

// AT-SPI's role numbers and state bits (AtspiRole, AtspiStateType).
enum : uint32_t {
    kRoleFrame = 23,
    kRoleLabel = 29,
    kRoleList = 31,
    kRoleListItem = 32,
    kRolePanel = 39,
    kRolePushButton = 43,
    kRoleScrollPane = 49,
    kRoleToggleButton = 62,
    kRoleApplication = 75,
    kRoleEntry = 79,
};
enum : int {
    kStateActive = 1,
    kStateChecked = 4,
    kStateEditable = 7,
    kStateEnabled = 8,
    kStateFocusable = 11,
    kStateFocused = 12,
    kStateSensitive = 24,
    kStateShowing = 25,
    kStateSingleLine = 26,
    kStateVisible = 30,
};

uint32_t RoleOf(AccessibleRole r) {
    switch (r) {
        case AccessibleRole::Window:
            return kRoleFrame;
        case AccessibleRole::Page:
            return kRolePanel;
        case AccessibleRole::Button:
            return kRolePushButton;
        case AccessibleRole::Toggle:
            return kRoleToggleButton;
        case AccessibleRole::Text:
            return kRoleLabel;
        case AccessibleRole::List:
            return kRoleList;
        case AccessibleRole::ListItem:
            return kRoleListItem;
        case AccessibleRole::ScrollView:
            return kRoleScrollPane;
        case AccessibleRole::Entry:
            return kRoleEntry;
    }
    return kRolePanel;
}

const char* RoleName(uint32_t role) {
    switch (role) {
        case kRoleFrame:
            return "frame";
        case kRoleLabel:
            return "label";
        case kRoleList:
            return "list";
        case kRoleListItem:
            return "list item";
        case kRolePushButton:
            return "push button";
        case kRoleScrollPane:
            return "scroll pane";
        case kRoleToggleButton:
            return "toggle button";
        case kRoleApplication:
            return "application";
        case kRoleEntry:
            return "entry";
        default:
            return "panel";
    }
}

bool Activatable(const AccessibleNode& n) {
    return n.role == AccessibleRole::Button || n.role == AccessibleRole::Toggle ||
           n.role == AccessibleRole::ListItem;
}

// Code points [from, to) of `s`; `to` -1 = to the end.
std::string CodePointSlice(const std::string& s, int from, int to) {
    std::string out;
    int k = -1;
    for (char c : s) {
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++k;
        if (k >= std::max(0, from) && (to < 0 || k < to)) out += c;
    }
    return out;
}

std::string PathOf(int id) {
    return id == 0 ? kRootPath : std::string(kPathPrefix) + "/" + std::to_string(id);
}

// -1 when the path names no node of ours.
int IdOfPath(const char* path) {
    if (!path) return -1;
    if (std::strcmp(path, kRootPath) == 0) return 0;
    size_t n = std::strlen(kPathPrefix);
    if (std::strncmp(path, kPathPrefix, n) != 0 || path[n] != '/') return -1;
    char* end = nullptr;
    long id = std::strtol(path + n + 1, &end, 10);
    return end && *end == 0 && id > 0 ? int(id) : -1;
}

// A small writer over libdbus's iterators.
class Writer {
public:
    explicit Writer(DBusMessage* m) { dbus_message_iter_init_append(m, &top); }
    DBusMessageIter& It() { return stack.empty() ? top : stack.back(); }
    void String(const std::string& s) {
        const char* c = s.c_str();
        dbus_message_iter_append_basic(&It(), DBUS_TYPE_STRING, &c);
    }
    void Path(const std::string& s) {
        const char* c = s.c_str();
        dbus_message_iter_append_basic(&It(), DBUS_TYPE_OBJECT_PATH, &c);
    }
    void Int(int32_t v) { dbus_message_iter_append_basic(&It(), DBUS_TYPE_INT32, &v); }
    void UInt(uint32_t v) { dbus_message_iter_append_basic(&It(), DBUS_TYPE_UINT32, &v); }
    void Short(int16_t v) { dbus_message_iter_append_basic(&It(), DBUS_TYPE_INT16, &v); }
    void Bool(bool b) {
        dbus_bool_t v = b;
        dbus_message_iter_append_basic(&It(), DBUS_TYPE_BOOLEAN, &v);
    }
    void Double(double v) { dbus_message_iter_append_basic(&It(), DBUS_TYPE_DOUBLE, &v); }
    void Open(int type, const char* signature = nullptr) {
        DBusMessageIter sub;
        dbus_message_iter_open_container(&It(), type, signature, &sub);
        stack.push_back(sub);
    }
    void Close() {
        DBusMessageIter sub = stack.back();
        stack.pop_back();
        dbus_message_iter_close_container(&It(), &sub);
    }
    void Ref(const std::string& bus, const std::string& path) {
        Open(DBUS_TYPE_STRUCT);
        String(bus);
        Path(path);
        Close();
    }

private:
    DBusMessageIter top;
    std::vector<DBusMessageIter> stack;
};

std::string EnvOr(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

// The accessibility bus's address, asked of the session bus; "" when there is none.
std::string A11yBusAddress() {
    std::string given = EnvOr("AT_SPI_BUS_ADDRESS");
    if (!given.empty()) return given;
    // Without a session bus address libdbus would try to start one: never from here.
    if (EnvOr("DBUS_SESSION_BUS_ADDRESS").empty()) return "";
    DBusError err;
    dbus_error_init(&err);
    DBusConnection* session = dbus_bus_get_private(DBUS_BUS_SESSION, &err);
    if (!session) {
        dbus_error_free(&err);
        return "";
    }
    dbus_connection_set_exit_on_disconnect(session, false);
    std::string address;
    DBusMessage* call =
        dbus_message_new_method_call("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress");
    // Ask the desktop's running bus; starting one is the session's business, not ours.
    dbus_message_set_auto_start(call, false);
    DBusMessage* reply =
        dbus_connection_send_with_reply_and_block(session, call, kTimeoutMs, &err);
    const char* text = nullptr;
    if (reply && dbus_message_get_args(reply, &err, DBUS_TYPE_STRING, &text, DBUS_TYPE_INVALID))
        address = text;
    if (dbus_error_is_set(&err)) dbus_error_free(&err);
    if (reply) dbus_message_unref(reply);
    dbus_message_unref(call);
    dbus_connection_close(session);
    dbus_connection_unref(session);
    return address;
}

DBusHandlerResult OnMessage(DBusConnection*, DBusMessage* message, void* self) {
    return DBusHandlerResult(static_cast<AtspiBridge*>(self)->HandleMessage(message));
}

}  // namespace

AtspiBridge::AtspiBridge(std::string name, std::function<void(std::function<void()>)> post)
    : appName(std::move(name)), post(std::move(post)) {
    dbus_threads_init_default();
    thread = std::thread([this] { Serve(); });
}

bool AtspiBridge::WaitUntilSettled(int ms) {
    for (int waited = 0; !settled && waited < ms; waited += 10)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return connected;
}

AtspiBridge::~AtspiBridge() {
    stop = true;
    if (thread.joinable()) thread.join();
    if (connection) {
        dbus_connection_close(connection);
        dbus_connection_unref(connection);
    }
}

bool AtspiBridge::Connect() {
    std::string address = A11yBusAddress();
    if (address.empty()) {
        Engine::Log::Debug("Accessibility: no AT-SPI bus");
        return false;
    }
    DBusError err;
    dbus_error_init(&err);
    DBusConnection* c = dbus_connection_open_private(address.c_str(), &err);
    if (!c || !dbus_bus_register(c, &err)) {
        Engine::Log::Warning(std::string("Accessibility: cannot join the AT-SPI bus: ") +
                             (err.message ? err.message : "?"));
        dbus_error_free(&err);
        if (c) {
            dbus_connection_close(c);
            dbus_connection_unref(c);
        }
        return false;
    }
    dbus_connection_set_exit_on_disconnect(c, false);
    static const DBusObjectPathVTable vtable = {nullptr, &OnMessage, nullptr,
                                                nullptr, nullptr,    nullptr};
    dbus_connection_register_fallback(c, kPathPrefix, &vtable, this);
    connection = c;
    busName = dbus_bus_get_unique_name(c);
    // Hand our root to the registry, which lists us under the desktop.
    DBusMessage* embed =
        dbus_message_new_method_call(kRegistry, kRootPath, "org.a11y.atspi.Socket", "Embed");
    Writer w(embed);
    w.Ref(busName, kRootPath);
    dbus_connection_send(connection, embed, nullptr);
    dbus_message_unref(embed);
    dbus_connection_flush(connection);
    Engine::Log::Debug("Accessibility: on the AT-SPI bus as " + busName);
    return true;
}

void AtspiBridge::Serve() {
    bool ok = Connect();
    connected = ok;
    settled = true;
    if (!ok) return;
    // The host publishes its first tree on its next frame.
    if (post) post([] {});
    // What the window's thread queued (a focus change) goes out on the next turn.
    while (!stop && dbus_connection_read_write_dispatch(connection, 100)) {
    }
}

void AtspiBridge::Publish(Engine::UI::AccessibleTree next) {
    int focusBefore = 0;
    {
        std::lock_guard<std::mutex> lock(mutex);
        focusBefore = tree.focused;
        tree = std::move(next);
    }
    if (connected && tree.focused != 0 && tree.focused != focusBefore) EmitFocus(tree.focused);
}

void AtspiBridge::EmitFocus(int id) {
    // object:state-changed:focused, the event readers speak the focused widget on.
    DBusMessage* signal =
        dbus_message_new_signal(PathOf(id).c_str(), "org.a11y.atspi.Event.Object", "StateChanged");
    Writer w(signal);
    w.String("focused");
    w.Int(1);
    w.Int(0);
    w.Open(DBUS_TYPE_VARIANT, "i");
    w.Int(0);
    w.Close();
    w.Open(DBUS_TYPE_ARRAY, "{sv}");
    w.Close();
    // Queued only: the bridge's thread writes it on its next turn. Flushing here would wait for
    // that thread's hold on the connection, which it takes again at once, and the window's
    // thread (which publishes) could wait for seconds.
    dbus_connection_send(connection, signal, nullptr);
    dbus_message_unref(signal);
}

int AtspiBridge::HandleMessage(DBusMessage* message) {
    if (dbus_message_get_type(message) != DBUS_MESSAGE_TYPE_METHOD_CALL)
        return DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
    const char* path = dbus_message_get_path(message);
    DBusMessage* reply = Answer(message, path ? path : "");
    if (!reply)
        reply = dbus_message_new_error(message, DBUS_ERROR_UNKNOWN_METHOD, "not supported here");
    dbus_connection_send(connection, reply, nullptr);
    dbus_message_unref(reply);
    return DBUS_HANDLER_RESULT_HANDLED;
}

DBusMessage* AtspiBridge::Answer(DBusMessage* call, const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex);
    int id = IdOfPath(path.c_str());
    const AccessibleNode* node = id > 0 ? tree.Find(id) : nullptr;
    if (id < 0 || (id > 0 && !node))
        return dbus_message_new_error(call, "org.freedesktop.DBus.Error.UnknownObject",
                                      "gone from the screen");
    std::string iface = dbus_message_get_interface(call) ? dbus_message_get_interface(call) : "";
    std::string member = dbus_message_get_member(call) ? dbus_message_get_member(call) : "";

    uint32_t role = id == 0 ? kRoleApplication : RoleOf(node->role);
    std::string name = id == 0 ? appName : node->name;
    std::vector<int> children;
    if (id == 0) {
        if (!tree.nodes.empty()) children.push_back(tree.nodes[0].id);
    } else {
        children = node->children;
    }
    auto parentRef = [&](Writer& w) {
        if (id == 0)
            w.Ref(kRegistry, kRootPath);
        else
            w.Ref(busName, PathOf(node->parent));
    };
    auto property = [&](Writer& w, const std::string& prop) -> bool {
        auto variant = [&](const char* sig, auto write) {
            w.Open(DBUS_TYPE_VARIANT, sig);
            write();
            w.Close();
        };
        if (prop == "Name") {
            variant("s", [&] { w.String(name); });
        } else if (prop == "Description" || prop == "HelpText" || prop == "AccessibleId") {
            variant("s", [&] { w.String(""); });
        } else if (prop == "Locale") {
            variant("s", [&] { w.String(""); });
        } else if (prop == "Parent") {
            variant("(so)", [&] { parentRef(w); });
        } else if (prop == "ChildCount") {
            variant("i", [&] { w.Int(int32_t(children.size())); });
        } else if (prop == "ToolkitName") {
            variant("s", [&] { w.String("vantor"); });
        } else if (prop == "Version" || prop == "AtspiVersion") {
            variant("s", [&] { w.String(prop == "Version" ? "1" : "2.1"); });
        } else if (prop == "Id") {
            variant("i", [&] { w.Int(0); });
        } else if (prop == "CharacterCount" && node && node->role == AccessibleRole::Entry) {
            variant("i", [&] { w.Int(int32_t(Engine::UI::Utf8Length(node->text))); });
        } else if (prop == "CaretOffset" && node && node->role == AccessibleRole::Entry) {
            variant("i", [&] { w.Int(int32_t(node->caret)); });
        } else if (prop == "NActions") {
            variant("i", [&] { w.Int(node && Activatable(*node) ? 1 : 0); });
        } else {
            return false;
        }
        return true;
    };

    DBusMessage* reply = dbus_message_new_method_return(call);
    Writer w(reply);
    if (iface == kProperties) {
        const char* a = nullptr;
        const char* b = nullptr;
        if (member == "Get" && dbus_message_get_args(call, nullptr, DBUS_TYPE_STRING, &a,
                                                     DBUS_TYPE_STRING, &b, DBUS_TYPE_INVALID)) {
            if (property(w, b)) return reply;
        } else if (member == "GetAll") {
            w.Open(DBUS_TYPE_ARRAY, "{sv}");
            for (const char* p : {"Name", "Description", "Parent", "ChildCount", "Locale"}) {
                w.Open(DBUS_TYPE_DICT_ENTRY);
                w.String(p);
                property(w, p);
                w.Close();
            }
            w.Close();
            return reply;
        } else if (member == "Set") {
            return reply;  // the registry sets our Id; we need none
        }
        dbus_message_unref(reply);
        return dbus_message_new_error(call, DBUS_ERROR_UNKNOWN_PROPERTY, "no such property");
    }
    if (iface == kAccessible || iface.empty()) {
        if (member == "GetChildren") {
            w.Open(DBUS_TYPE_ARRAY, "(so)");
            for (int c : children) w.Ref(busName, PathOf(c));
            w.Close();
        } else if (member == "GetChildAtIndex") {
            int32_t i = -1;
            dbus_message_get_args(call, nullptr, DBUS_TYPE_INT32, &i, DBUS_TYPE_INVALID);
            if (i >= 0 && size_t(i) < children.size())
                w.Ref(busName, PathOf(children[size_t(i)]));
            else
                w.Ref("", "/org/a11y/atspi/null");
        } else if (member == "GetIndexInParent") {
            int32_t index = id <= 1 ? 0 : -1;
            if (const AccessibleNode* p = node && node->parent ? tree.Find(node->parent) : nullptr)
                for (size_t i = 0; i < p->children.size(); ++i)
                    if (p->children[i] == id) index = int32_t(i);
            w.Int(index);
        } else if (member == "GetRole") {
            w.UInt(role);
        } else if (member == "GetRoleName" || member == "GetLocalizedRoleName") {
            w.String(RoleName(role));
        } else if (member == "GetState") {
            uint64_t bits = 0;
            auto set = [&](int bit) { bits |= uint64_t(1) << bit; };
            if (id == 0 || node->enabled) {
                set(kStateEnabled);
                set(kStateSensitive);
            }
            set(kStateVisible);
            set(kStateShowing);
            if (node && node->role == AccessibleRole::Window) set(kStateActive);
            if (node && node->focusable) set(kStateFocusable);
            if (node && node->focused) set(kStateFocused);
            if (node && node->checked) set(kStateChecked);
            if (node && node->role == AccessibleRole::Entry) {
                set(kStateEditable);
                set(kStateSingleLine);
            }
            w.Open(DBUS_TYPE_ARRAY, "u");
            w.UInt(uint32_t(bits));
            w.UInt(uint32_t(bits >> 32));
            w.Close();
        } else if (member == "GetAttributes") {
            w.Open(DBUS_TYPE_ARRAY, "{ss}");
            w.Close();
        } else if (member == "GetRelationSet") {
            w.Open(DBUS_TYPE_ARRAY, "(ua(so))");
            w.Close();
        } else if (member == "GetApplication") {
            w.Ref(busName, kRootPath);
        } else if (member == "GetInterfaces") {
            w.Open(DBUS_TYPE_ARRAY, "s");
            w.String(kAccessible);
            w.String(id == 0 ? kApplication : kComponent);
            if (node && Activatable(*node)) w.String(kAction);
            if (node && node->role == AccessibleRole::Entry) w.String(kText);
            w.Close();
        } else {
            dbus_message_unref(reply);
            return nullptr;
        }
        return reply;
    }
    if (iface == kApplication && member == "GetLocale") {
        w.String(EnvOr("LANG"));
        return reply;
    }
    if (iface == kComponent && node) {
        const Engine::Rect& r = node->screen;
        if (member == "GetExtents") {
            w.Open(DBUS_TYPE_STRUCT);
            w.Int(int32_t(r.x));
            w.Int(int32_t(r.y));
            w.Int(int32_t(r.width));
            w.Int(int32_t(r.height));
            w.Close();
        } else if (member == "GetPosition" || member == "GetSize") {
            bool pos = member == "GetPosition";
            w.Int(int32_t(pos ? r.x : r.width));
            w.Int(int32_t(pos ? r.y : r.height));
        } else if (member == "GetLayer") {
            w.UInt(node->role == AccessibleRole::Window ? 7 : 3);  // window / widget layer
        } else if (member == "GetMDIZOrder") {
            w.Short(0);
        } else if (member == "GetAlpha") {
            w.Double(1.0);
        } else if (member == "GrabFocus") {
            w.Bool(false);
        } else {
            dbus_message_unref(reply);
            return nullptr;
        }
        return reply;
    }
    if (iface == kText && node && node->role == AccessibleRole::Entry) {
        if (member == "GetText") {
            int32_t from = 0, to = -1;
            dbus_message_get_args(call, nullptr, DBUS_TYPE_INT32, &from, DBUS_TYPE_INT32, &to,
                                  DBUS_TYPE_INVALID);
            w.String(CodePointSlice(node->text, from, to));
        } else if (member == "GetCaretOffset") {
            w.Int(int32_t(node->caret));
        } else if (member == "GetCharacterCount") {
            w.Int(int32_t(Engine::UI::Utf8Length(node->text)));
        } else {
            dbus_message_unref(reply);
            return nullptr;
        }
        return reply;
    }
    if (iface == kAction && node && Activatable(*node)) {
        const char* what = node->role == AccessibleRole::Toggle ? "toggle" : "click";
        if (member == "GetActions") {
            w.Open(DBUS_TYPE_ARRAY, "(sss)");
            w.Open(DBUS_TYPE_STRUCT);
            w.String(what);
            w.String(what);
            w.String("");
            w.Close();
            w.Close();
        } else if (member == "GetName" || member == "GetLocalizedName") {
            w.String(what);
        } else if (member == "GetDescription" || member == "GetKeyBinding") {
            w.String("");
        } else if (member == "DoAction") {
            int nodeId = id;
            if (post && activate) post([this, nodeId] { activate(nodeId); });
            w.Bool(true);
        } else {
            dbus_message_unref(reply);
            return nullptr;
        }
        return reply;
    }
    dbus_message_unref(reply);
    return nullptr;
}

}  // namespace Platform::Desktop
