#include "tools/common/schliessen.h"

#include "platform/ipc.h"

namespace tools {

bool BitteSchliessen(const QString& titel, const QString& programmOrdner) {
    const QString name = platform::programSocketName(titel, programmOrdner);
    if (!platform::programRunning(name)) return false;
    const platform::SendResult r =
        platform::sendProgramMessage(name, {platform::ProgramMessage::Kind::Notice, kBitteSchliessen, {}}, 2000);
    return r.status == platform::SendResult::Status::Answered && r.answer == 1;
}

}  // namespace tools
