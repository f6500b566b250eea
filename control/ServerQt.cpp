/*
 * Accepts TCP connections for the command front end: each new socket gets a ClientQt child that
 * shares the server's context and turns, and the destructor deletes those children before turns_
 * is destroyed.
 */
#include "control/ServerQt.h"

#include "control/ClientQt.h"
#include "core/FILELog.h"

ServerQt::ServerQt(boost::shared_ptr<ControlAndStatus> context, QObject* parent, ClientTurns::Clock clock)
    : QTcpServer(parent), context_(std::move(context)), turns_(nullptr, std::move(clock))
{
}

ServerQt::~ServerQt()
{
    qDeleteAll(findChildren<ClientQt*>(QString(), Qt::FindDirectChildrenOnly));
}

void ServerQt::incomingConnection(qintptr descriptor)
{
    FILE_LOG(logINFO) << "Incomming connections: Handle " << descriptor;
    ClientQt* client = new ClientQt(context_, turns_, this);
    client->SetSocket(descriptor);
}
