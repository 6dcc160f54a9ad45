/*
 * Lists the two members to inject and has the shared injector fill them as the object is
 * constructed.
 */
#include "game/util/common_object.hpp"

namespace klotski {

// injectResult_ is declared after both pointers, so they already exist when Inject fills them.
// Moving it above them would let their own construction follow the injection.
CommonObject::CommonObject() : injectResult_(InjectorFactory::Instance().Inject(*this)) {}

const InjectList<CommonObject>& CommonObject::injectMembers() {
  // Built once on the first call and shared by later objects.
  static const InjectList<CommonObject> list =
      InjectList<CommonObject>()
          .member("iLoggerHelper", &CommonObject::iLoggerHelper, InjectAttribute(InjectType::SINGLETON))
          .member("iAssetLoader", &CommonObject::iAssetLoader, InjectAttribute(InjectType::SINGLETON));
  return list;
}

}  // namespace klotski
