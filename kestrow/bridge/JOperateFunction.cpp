/*
 * Handles an operation pushed by the host by opening the panel named in the scene's component, or
 * in a default one when the scene has none. Reflect exposes both names so scene data can replace
 * them.
 */
#include "kestrow/bridge/JOperateFunction.h"

#include "engine/core/Log.h"
#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"
#include "kestrow/bridge/ClientIde.h"
#include "kestrow/meta/UIManager.h"

KESTROW_REGISTER_COMPONENT(JOperateFunction);

void JOperateFunction::Reflect(engine::TypeBuilder& t) {
    t.Field("LBR", &JOperateFunction::LBR);
    t.Field("RP", &JOperateFunction::RP);
}

void JOperateFunction::AcceptOperate(const std::string& type) {
    engine::Log::Info("接收到类型" + type.substr(0, 64) + ",请求显示");
    // Never attached to an object; it only supplies the default panel names.
    JOperateFunction defaults;
    const JOperateFunction* f = engine::Object::FindObjectOfType<JOperateFunction>();
    if (!f) f = &defaults;
    if (type == JOperate::LBR) {
        engine::Log::Info("福袋雨事件处理");
        // An empty name means no panel for this operation.
        if (!f->LBR.empty()) UIManager::ShowPanelByName(f->LBR);
    } else if (type == JOperate::RP) {
        engine::Log::Info("随机道具事件处理");
        if (!f->RP.empty()) UIManager::ShowPanelByName(f->RP);
    }
}
