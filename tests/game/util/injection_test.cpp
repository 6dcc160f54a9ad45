/*
 * Checks the injector by binding interfaces to small test doubles, filling objects through the
 * factory and comparing pointers to see which instance arrived. An injectable type publishes a
 * static list of its members, built on first use; the factory walks that list in order and stops
 * at the first member it cannot fill, and the result then names that member and says why. The
 * factory is one shared object, so the fixture clears its bindings around the tests, while the
 * doubles' shared instances, the construction count and the static members live on from test to
 * test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeindex>

#include "game/util/common_object.hpp"
#include "game/util/inject_interfaces.hpp"
#include "game/util/injector_factory.hpp"

namespace klotski {
namespace {

// Test doubles of the interfaces; each counts how many were made.
struct RecordingLogger : ILoggerHelper {
  // Also counts OtherLogger objects and the static ones inside Instance(), as they all run this
  // constructor. It is not reset, so compare differences and not totals.
  static inline int made = 0;
  RecordingLogger() { ++made; }
  static RecordingLogger& Instance() {
    static RecordingLogger shared;
    return shared;
  }
  std::string last;
  void Debug(std::string_view m, bool, const void*) override { last = m; }
  void Error(std::string_view m, bool) override { last = m; }
  void Warning(std::string_view m, bool) override { last = m; }
  void LogWarning(std::string_view m, std::string_view, bool) override { last = m; }
  void log1(std::string_view m) override { last = m; }
  void Info(std::string_view m, bool) override { last = m; }
  void Log(std::string_view m, const std::vector<std::string>&) override { last = m; }
};
// Hides the inherited Instance() with its own static object, so the address of an injected logger
// tells which of the two types was bound.
struct OtherLogger : RecordingLogger {
  static OtherLogger& Instance() {
    static OtherLogger shared;
    return shared;
  }
};
// No static Instance(): usable for new objects only.
struct PlainLoader : IAssetLoader {
  std::any LoadAssetSync(std::string_view, std::string_view, std::type_index) override { return {}; }
  std::any LoadUISprite(std::string_view, std::string_view) override { return {}; }
  std::any LoadUI(std::string_view, std::string_view, std::type_index) override { return {}; }
  std::any loadUIObject(std::string_view, std::string_view, std::type_index) override { return {}; }
  void UnloadUnusedAssets() override {}
};
// Gives its instance as a shared_ptr, where RecordingLogger gives a reference; the injector has to
// accept both forms.
struct SharedLoader : PlainLoader {
  static std::shared_ptr<SharedLoader> Instance() {
    static auto shared = std::make_shared<SharedLoader>();
    return shared;
  }
};
struct Timers : ITimerManager {
  std::uint32_t AddTimer(std::uint32_t, std::int32_t, Handler) override { return 1; }
  void DelTimer(const Handler&) override {}
  int getCurrentTime() override { return 0; }
};

// The order of the list is the order of injection: logger, loader, timers. The failure tests
// depend on loader standing in the middle, with one member before it and one after.
class Hud {
 public:
  static const InjectList<Hud>& injectMembers() {
    static const auto list = InjectList<Hud>()
                                 .member("logger", &Hud::logger, InjectAttribute(InjectType::SINGLETON))
                                 .member("loader", &Hud::loader)
                                 .member("timers", &Hud::timers);
    return list;
  }
  std::shared_ptr<ILoggerHelper> logger;
  std::shared_ptr<IAssetLoader> loader;
  std::shared_ptr<ITimerManager> timers;
};

struct Services {
  static inline std::shared_ptr<ILoggerHelper> log;
  static const InjectStaticList& injectStaticMembers() {
    static const auto list =
        InjectStaticList().member("log", &Services::log, InjectAttribute(InjectType::SINGLETON));
    return list;
  }
};
struct MoreServices : Services {
  static inline std::shared_ptr<ITimerManager> timers;
  static const InjectStaticList& injectStaticMembers() {
    // base<Services>() takes over the base's entries, so injecting MoreServices also fills
    // Services::log, which is the same variable for both types.
    static const auto list = InjectStaticList().base<Services>().member("timers", &MoreServices::timers);
    return list;
  }
};

struct InjectionTest : ::testing::Test {
  InjectorFactory& factory = InjectorFactory::Instance();
  void SetUp() override { factory.ClearBindings(); }
  void TearDown() override { factory.ClearBindings(); }
};

TEST_F(InjectionTest, BindingAgainReplacesTheConcreteType) {
  factory.Bind<ILoggerHelper, RecordingLogger>();
  factory.Bind<ILoggerHelper, OtherLogger>();
  EXPECT_EQ(factory.BoundType<ILoggerHelper>(), std::type_index(typeid(OtherLogger)));
  factory.Bind<IAssetLoader, PlainLoader>();
  factory.Bind<ITimerManager, Timers>();
  Hud hud;
  ASSERT_TRUE(factory.Inject(hud));
  // The pointer leads to a function-local static, so the shared_ptr must hold it without ever
  // deleting it.
  EXPECT_EQ(hud.logger.get(), &OtherLogger::Instance());
}

TEST_F(InjectionTest, SingletonsAreSharedAndOthersAreNew) {
  factory.Bind<ILoggerHelper, RecordingLogger>();
  factory.Bind<IAssetLoader, PlainLoader>();
  factory.Bind<ITimerManager, Timers>();
  Hud a, b;
  ASSERT_TRUE(factory.Inject(a));
  ASSERT_TRUE(factory.Inject(b));
  EXPECT_EQ(a.logger.get(), &RecordingLogger::Instance());
  EXPECT_EQ(a.logger, b.logger);
  ASSERT_NE(a.loader, nullptr);
  EXPECT_NE(a.loader, b.loader);
  EXPECT_NE(a.timers, b.timers);

  // CreateInstance makes new objects even for members marked SINGLETON.
  const int before = RecordingLogger::made;
  InjectResult r;
  auto made = factory.CreateInstance<Hud>(&r);
  ASSERT_TRUE(r);
  // The injections above have already built the shared logger, so it is part of the earlier count
  // and the one extra construction is the new Hud's own logger.
  EXPECT_EQ(RecordingLogger::made, before + 1);
  EXPECT_NE(made->logger.get(), &RecordingLogger::Instance());
}

TEST_F(InjectionTest, AnUnboundTypeStopsTheInjectionThere) {
  factory.Bind<ILoggerHelper, RecordingLogger>();
  factory.Bind<ITimerManager, Timers>();  // bound, but after the failing member
  Hud hud;
  const InjectResult r = factory.Inject(hud);
  EXPECT_FALSE(r);
  EXPECT_EQ(r.member, "loader");
  EXPECT_NE(r.error.find("IAssetLoader"), std::string::npos) << r.error;
  // Nothing is rolled back: logger keeps what it got before loader failed, and timers was not
  // reached although it is bound.
  EXPECT_NE(hud.logger, nullptr);
  EXPECT_EQ(hud.loader, nullptr);
  EXPECT_EQ(hud.timers, nullptr);

  InjectResult created;
  auto obj = factory.CreateInstance<Hud>(&created);
  EXPECT_FALSE(created);
  EXPECT_EQ(created.member, "loader");
  // A failed creation still hands back the half-filled object, so callers must look at the result
  // and not at the pointer.
  ASSERT_NE(obj, nullptr);
  EXPECT_EQ(obj->timers, nullptr);
}

TEST_F(InjectionTest, ASingletonNeedsAnInstance) {
  factory.Bind<ILoggerHelper, RecordingLogger>();
  factory.Bind<IAssetLoader, PlainLoader>();
  struct Needs {
    std::shared_ptr<IAssetLoader> loader;
    static const InjectList<Needs>& injectMembers() {
      static const auto list =
          InjectList<Needs>().member("loader", &Needs::loader, InjectAttribute(InjectType::SINGLETON));
      return list;
    }
  } needs;
  // PlainLoader is bound but has no Instance(), so a member marked SINGLETON cannot be filled from
  // it, although Hud's unmarked loader can.
  const auto r = factory.Inject(needs);
  EXPECT_FALSE(r);
  EXPECT_NE(r.error.find("Instance"), std::string::npos) << r.error;

  factory.Bind<IAssetLoader, SharedLoader>();  // Instance() gives a shared_ptr
  ASSERT_TRUE(factory.Inject(needs));
  EXPECT_EQ(needs.loader, SharedLoader::Instance());
}

TEST_F(InjectionTest, StaticMembersIncludeTheBasesOnes) {
  factory.Bind<ILoggerHelper, RecordingLogger>();
  factory.Bind<ITimerManager, Timers>();
  // Static members keep their values between tests; emptying them first makes the checks below
  // prove this injection.
  Services::log.reset();
  MoreServices::timers.reset();
  ASSERT_TRUE(factory.InjectStatic<MoreServices>());
  EXPECT_EQ(Services::log.get(), &RecordingLogger::Instance());
  EXPECT_NE(MoreServices::timers, nullptr);
}

// The using-declarations make the two inherited members public so that the test can read them.
class Panel : public CommonObject {
 public:
  using CommonObject::iAssetLoader;
  using CommonObject::iLoggerHelper;
};

TEST_F(InjectionTest, CommonObjectInjectsItselfAndFailsAtItsFirstMarkedMember) {
  {
    // Injection happens while the object is constructed, so each stage below binds one more type
    // and then makes a new Panel.
    const Panel p;
    EXPECT_FALSE(p.injectResult());
    EXPECT_EQ(p.injectResult().member, "iLoggerHelper");
    EXPECT_EQ(p.iLoggerHelper, nullptr);
    EXPECT_EQ(p.iAssetLoader, nullptr);
  }
  factory.Bind<ILoggerHelper, RecordingLogger>();
  {
    const Panel p;
    EXPECT_EQ(p.injectResult().member, "iAssetLoader");
    EXPECT_EQ(p.iLoggerHelper.get(), &RecordingLogger::Instance());
  }
  factory.Bind<IAssetLoader, SharedLoader>();
  const Panel p;
  // Two bindings are enough here: ITimerManager is still unbound and the result is a success.
  EXPECT_TRUE(p.injectResult());
  EXPECT_EQ(p.iAssetLoader, SharedLoader::Instance());
  p.iLoggerHelper->Info("hello", false);
  EXPECT_EQ(RecordingLogger::Instance().last, "hello");
}

}  // namespace
}  // namespace klotski
