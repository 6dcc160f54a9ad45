#pragma once
// A base class that injects its logger and asset loader when it is made. Both members are marked
// SINGLETON, so ILoggerHelper and IAssetLoader must be bound, to types offering a static
// Instance(), before any CommonObject is made; otherwise injectResult() tells where it stopped
// (the members from there on stay empty).
#include <memory>

#include "game/util/inject_interfaces.hpp"
#include "game/util/injector_factory.hpp"

namespace klotski {

class CommonObject {
 public:
  CommonObject();
  virtual ~CommonObject() = default;
  CommonObject(const CommonObject&) = default;
  CommonObject& operator=(const CommonObject&) = default;

  const InjectResult& injectResult() const { return injectResult_; }

  static const InjectList<CommonObject>& injectMembers();

 protected:
  std::shared_ptr<ILoggerHelper> iLoggerHelper;
  std::shared_ptr<IAssetLoader> iAssetLoader;

 private:
  InjectResult injectResult_;
};

}  // namespace klotski
