/*
 * Runs a local HTTP server that answers firmware requests with an XML document and can serve a
 * tool file, applying the faults configured for the requesting device. A POST is parsed twice:
 * once to build the answer, once to find the device whose faults apply. Those faults are also kept
 * under the lock for the tool download. Handlers run on the HTTP library's threads, so delays wait
 * on a condition that stop() can interrupt. The tool address and routes are settled in start()
 * before the listening thread exists.
 */
#include "VirtualFirmwareServer.h"

#include <QFile>
#include <QUrl>
#include <chrono>
#include <memory>
#include <optional>
#include <pugixml.hpp>
#include <sstream>
#include <string_view>
#include <utility>

namespace {

// cpp-httplib routes by regular expression; the tool's path is matched literally.
std::string literalPattern(const std::string &path)
{
    // Puts a backslash before each regex metacharacter, so "/tool.bin" becomes "/tool\.bin" and
    // its dot no longer matches any character.
    std::string pattern;
    for (const char c : path) {
        if (std::string_view("\\^$.|?*+()[]{}").find(c) != std::string_view::npos)
            pattern += '\\';
        pattern += c;
    }
    return pattern;
}

// What faultsFor() compares with the configured devices; each part is written "ID VERSION", the
// same form as VirtualFirmwareDevice::parts.
struct RequestIdentity
{
    QString model;
    QString spec;
    QStringList parts;
};

// Returns nothing only when the body does not parse as XML. Missing elements give empty strings,
// because pugixml lets a null node be queried.
std::optional<RequestIdentity> identityOf(const QByteArray &request)
{
    pugi::xml_document in;
    if (!in.load_buffer(request.constData(), size_t(request.size())))
        return std::nullopt;
    const pugi::xml_node model = in.child("RequestInfo").child("ModelInfo");
    RequestIdentity identity{
        QString::fromUtf8(model.child_value("Name")), QString::fromUtf8(model.child_value("Spec")), {}};
    for (const pugi::xml_node part : model.children("FirmInfo"))
        identity.parts.append(QStringLiteral("%1 %2").arg(QString::fromUtf8(part.child_value("Id")),
                                                          QString::fromUtf8(part.child_value("Version"))));
    return identity;
}

// The faults of the device the request names, the first of its model when none matches its
// SPEC code and parts too; none for a model of no device.
VirtualFirmwareFaults faultsFor(const std::vector<VirtualFirmwareDevice> &devices,
                                const RequestIdentity &identity)
{
    // Remembers the first device of the model while the search for an exact match goes on. With
    // two devices of one model, a request whose parts equal the second's gets the second's faults;
    // one matching neither gets the first's.
    const VirtualFirmwareDevice *sameModel = nullptr;
    for (const VirtualFirmwareDevice &device : devices) {
        if (device.model != identity.model)
            continue;
        // The list comparison depends on order: the same parts reported in another order do not
        // match.
        if (device.spec == identity.spec && device.parts == identity.parts)
            return device.faults;
        if (!sameModel)
            sameModel = &device;
    }
    return sameModel ? sameModel->faults : VirtualFirmwareFaults{};
}

}   // namespace

// Only registers handlers; no port is bound until start(). The say callback is called from request
// threads, so it must not assume the caller's thread.
VirtualFirmwareServer::VirtualFirmwareServer(QString toolAddress, QString toolFile,
                                             std::vector<VirtualFirmwareDevice> devices,
                                             std::function<void(const QString &)> say)
    : tool(std::move(toolAddress)), toolFile(std::move(toolFile)), devices(std::move(devices)),
      say(std::move(say))
{
    // SO_REUSEADDR only: cpp-httplib's default SO_REUSEPORT would let a second server share a taken
    // port and split the requests between them.
    server.set_socket_options([](socket_t socket) {
        const int yes = 1;
        setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    server.Get(noticePath, [](const httplib::Request &, httplib::Response &response) {
        response.set_content("", "text/plain");
    });
    server.Post(noticePath, [this](const httplib::Request &request, httplib::Response &response) {
        const QByteArray body = QByteArray::fromStdString(request.body);
        // Empty for a body that is no XML or names no model. Past this check the body is known to
        // parse, which the dereference of identityOf() below relies on.
        const QByteArray document = answer(body, tool);
        if (document.isEmpty()) {
            response.status = 400;
            return;
        }
        const RequestIdentity identity = *identityOf(body);   // a document with a model
        const VirtualFirmwareFaults faults = faultsFor(this->devices, identity);
        {
            // The tool download carries no model: it takes the faults of the latest request.
            const std::lock_guard guard(lock);
            toolFaults = faults;
        }
        if (this->say)
            this->say(QStringLiteral("qn-virtual-device: firmware request for %1").arg(identity.model));
        // Called after the guard's scope has ended, since holdBack() takes the same lock. False
        // means the server is stopping, and the answer is abandoned.
        if (!holdBack(faults.delayMs))
            return;
        if (faults.broken == VirtualFirmwareFaults::Broken::ServerError)
            response.status = 500;
        else if (faults.broken == VirtualFirmwareFaults::Broken::BadAnswer)
            response.set_content(document.left(document.size() / 2).toStdString(), "text/xml; charset=utf-8");
        else
            response.set_content(document.toStdString(), "text/xml; charset=utf-8");
    });
}

VirtualFirmwareServer::~VirtualFirmwareServer()
{
    stop();
}

QString VirtualFirmwareServer::start(quint16 wanted)
{
    if (wanted == 0)
        port = server.bind_to_any_port("127.0.0.1");
    else
        port = server.bind_to_port("127.0.0.1", wanted) ? wanted : -1;
    if (port <= 0)
        return QStringLiteral("the firmware server cannot listen on 127.0.0.1:%1").arg(wanted);
    // Done after binding because a relative tool address needs the actual port, which is known
    // only now when 0 was asked for.
    if (!tool.isEmpty() && QUrl(tool).isRelative())
        tool = QUrl(url()).resolved(QUrl(tool)).toString();
    // Only the tool address's own path is served, and only the configured file.
    const QString toolPath = QUrl(tool).path(QUrl::FullyDecoded);
    // An empty tool address has an empty path, so it gets no route even when a file is configured.
    if (!toolFile.isEmpty() && toolPath.startsWith(QLatin1Char('/')))
        server.Get(literalPattern(toolPath.toStdString()),
                   [this](const httplib::Request &, httplib::Response &response) { serveTool(response); });
    thread = std::thread([this] { server.listen_after_bind(); });
    // Waits until the server runs, so that a stop() right after start() finds a running server to
    // end instead of joining a thread that goes on listening.
    while (!server.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return QString();
}

void VirtualFirmwareServer::stop()
{
    {
        // Set under the lock so that a handler between testing the flag and going to sleep cannot
        // miss the wake-up. Without it, the join below could last as long as the longest delay.
        const std::lock_guard guard(lock);
        stopping = true;
    }
    wake.notify_all();
    server.stop();
    if (thread.joinable())
        thread.join();
}

bool VirtualFirmwareServer::holdBack(int milliseconds)
{
    std::unique_lock guard(lock);
    // wait_for returns the predicate's value: true from the wait means stopping, hence the
    // negation. A delay of 0 returns at once.
    return !wake.wait_for(guard, std::chrono::milliseconds(milliseconds), [this] { return stopping; });
}

QString VirtualFirmwareServer::url() const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(QLatin1String(noticePath));
}

void VirtualFirmwareServer::serveTool(httplib::Response &response)
{
    VirtualFirmwareFaults faults;
    {
        const std::lock_guard guard(lock);
        faults = toolFaults;
    }
    if (say)
        say(QStringLiteral("qn-virtual-device: firmware tool requested"));
    if (!holdBack(faults.delayMs))
        return;
    // Opened anew for every download, so a replaced file is served from the next request on.
    QFile file(toolFile);
    if (!file.open(QIODevice::ReadOnly)) {
        response.status = 404;
        return;
    }
    // Shared ownership, because the content provider below runs after this method has returned.
    auto data = std::make_shared<std::string>(file.readAll().toStdString());
    if (faults.broken == VirtualFirmwareFaults::Broken::CutTool) {
        response.set_content_provider(data->size(), "application/octet-stream",
                                      [data](size_t offset, size_t, httplib::DataSink &sink) {
                                          // For 1000 bytes the first call sends 500 and the
                                          // second, at offset 500, ends the transfer. Below 2
                                          // bytes half is nothing, and the offset would never
                                          // advance.
                                          if (offset > 0 || data->size() < 2)
                                              return false;   // closes the connection early
                                          sink.write(data->data(), data->size() / 2);
                                          return true;
                                      });
    } else {
        // XOR with a non-zero value always changes the byte, while the length stays right; 5 bytes
        // have index 2 altered.
        if (faults.broken == VirtualFirmwareFaults::Broken::CorruptTool && !data->empty())
            (*data)[data->size() / 2] ^= 0x5a;
        response.set_content(*data, "application/octet-stream");
    }
}

// Echoes each requested part with its own ID and version, adding the tool address as Jump unless
// it is empty. An empty result means the request was unusable.
QByteArray VirtualFirmwareServer::answer(const QByteArray &request, const QString &toolAddress)
{
    pugi::xml_document in;
    if (!in.load_buffer(request.constData(), size_t(request.size())))
        return QByteArray();
    const pugi::xml_node model = in.child("RequestInfo").child("ModelInfo");
    // Points into the parsed request, which must outlive its uses below; a missing element gives
    // an empty string, not null.
    const char *name = model.child_value("Name");
    if (*name == '\0')
        return QByteArray();

    pugi::xml_document out;
    pugi::xml_node declaration = out.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "UTF-8";
    pugi::xml_node answerModel = out.append_child("ResponseInfo").append_child("ModelInfo");
    answerModel.append_child("Name").text() = name;
    answerModel.append_child("Description").text() = (std::string(name) + " firmware").c_str();
    const std::string jump = toolAddress.toStdString();
    for (const pugi::xml_node part : model.children("FirmInfo")) {
        pugi::xml_node firm = answerModel.append_child("FirmInfo");
        firm.append_child("Id").text() = part.child_value("Id");
        firm.append_child("Version").text() = part.child_value("Version");
        if (!jump.empty())
            firm.append_child("FirmupdateTool").append_child("Jump").text() = jump.c_str();
    }
    std::ostringstream text;
    out.save(text, "", pugi::format_raw);
    return QByteArray::fromStdString(text.str());
}
