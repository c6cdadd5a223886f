#include "VirtualFirmwareServer.h"

#include <chrono>
#include <pugixml.hpp>
#include <sstream>
#include <utility>

VirtualFirmwareServer::VirtualFirmwareServer(QString toolAddress) : tool(std::move(toolAddress))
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
        const QByteArray document = answer(QByteArray::fromStdString(request.body), tool);
        if (document.isEmpty()) {
            response.status = 400;
            return;
        }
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
    thread = std::thread([this] { server.listen_after_bind(); });
    while (!server.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return QString();
}

void VirtualFirmwareServer::stop()
{
    server.stop();
    if (thread.joinable())
        thread.join();
}

QString VirtualFirmwareServer::url() const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(QLatin1String(noticePath));
}

QByteArray VirtualFirmwareServer::answer(const QByteArray &request, const QString &toolAddress)
{
    pugi::xml_document in;
    if (!in.load_buffer(request.constData(), size_t(request.size())))
        return QByteArray();
    const pugi::xml_node model = in.child("RequestInfo").child("ModelInfo");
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
