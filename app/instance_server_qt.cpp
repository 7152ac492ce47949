/*
 * Accepts local connections and gathers the bytes of each until they make a whole message or a
 * faulty one. Listen ties the server's signal to Accept, which turns away other users' programs
 * and gives each remaining connection its own reader. The reader answers with one byte and then
 * passes the paths to take_. Everything runs in the event loop, so a busy window answers late.
 */
#include "app/instance_server_qt.h"

#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <cstdio>

#include "app/instance_socket_posix.h"
#include "ui/handed_files.h"

namespace droplet {

InstanceServer::InstanceServer() = default;

InstanceServer::~InstanceServer() = default;

bool InstanceServer::Listen(const std::string& socketPath, bool replace) {
  const QString path = QFile::decodeName(QByteArray::fromStdString(socketPath));
  if (replace) QLocalServer::removeServer(path);
  server_ = std::make_unique<QLocalServer>();
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  if (!server_->listen(path)) {
    std::fprintf(stderr, "Droplet：无法在“%s”上等待其他启动交来的文件（%s），再次打开文件时会另开一个窗口。\n",
                 socketPath.c_str(), server_->errorString().toUtf8().constData());
    server_.reset();
    return false;
  }
  QObject::connect(server_.get(), &QLocalServer::newConnection, server_.get(), [this] { Accept(); });
  return true;
}

void InstanceServer::Accept() {
  // One signal may stand for several waiting connections, so the queue is emptied each time.
  while (QLocalSocket* socket = server_->nextPendingConnection()) {
    QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    if (!PeerIsThisUser(static_cast<int>(socket->socketDescriptor()))) {
      socket->abort();
      socket->deleteLater();
      continue;
    }
    // Kept between the reader's calls, because a message may arrive in pieces; each call appends
    // its piece and reads the whole again from the start.
    auto received = std::make_shared<std::string>();
    QObject::connect(socket, &QLocalSocket::readyRead, socket, [this, socket, received] {
      const QByteArray bytes = socket->readAll();
      received->append(bytes.constData(), static_cast<std::size_t>(bytes.size()));
      HandoverReading reading = ReadHandover(*received);
      if (!reading.complete && reading.fault == HandoverFault::None) return;  // more is to come
      socket->write(reading.complete ? &kHandoverTaken : &kHandoverRefused, 1);
      QObject::disconnect(socket, &QLocalSocket::readyRead, nullptr, nullptr);  // one message a connection
      socket->disconnectFromServer();  // once the answer is written
      if (reading.complete && take_) take_(std::move(reading.paths));
    });
  }
}

}  // namespace droplet
