/*
 * Checks how a class object hands out instances and how the library decides whether it may be
 * unloaded. Makers passed as function pointers stand in for real command classes, so success, null
 * and exceptions can be produced at will and followed by result code, out pointer and static
 * counters. The last tests reach the real classes through GetLibraryClassObject instead. Locks and
 * live objects are counted for the whole process, so a test that leaves one behind spoils the
 * unload checks of the tests after it.
 */
#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

#include "commands/ClassFactory.h"
#include "commands/ClassIdentity.h"
#include "commands/CommandClasses.h"
#include "platform/Com.h"

using symbol_extract::ClassFactory;
using symbol_extract::CLSID_Extract;
using symbol_extract::CLSID_ExtractAllAsParts;
using symbol_extract::GetLibraryClassObject;
using symbol_extract::IID__Extract;
using symbol_extract::IID__ExtractAllAsParts;
using symbol_extract::InstanceMaker;
using symbol_extract::LibraryCanUnloadNow;
using symbol_extract::LiveCommandObjects;

namespace {

using platform::ComPtr;
using platform::Guid;
using platform::HRESULT;
using platform::IUnknown;

// The default interface that Factory() gives each class object; the cases below expect
// CreateInstance to accept it and IUnknown, and nothing else.
const Guid kDefault{0x12345678, 0x9ABC, 0xDEF0, {1, 1, 2, 3, 5, 8, 13, 21}};

// Answers every interface, so that what the class object lets through is its own doing.
class Instance final : public IUnknown {
 public:
  Instance() { ++alive; }
  HRESULT QueryInterface(const Guid&, void** object) override {
    *object = this;
    AddRef();
    return platform::S_OK;
  }
  std::uint32_t AddRef() override { return ++references_; }
  std::uint32_t Release() override {
    const std::uint32_t left = --references_;
    if (left == 0) delete this;
    return left;
  }
  // Static because a maker is a plain function and cannot reach the fixture. alive falls again
  // with each destructor, while made only grows during a test and so tells whether MakeInstance
  // ran at all.
  static inline int alive = 0;
  static inline int made = 0;

 private:
  // Private, so an instance can end only through Release(), and a reference that was never given
  // back shows up in alive.
  ~Instance() { --alive; }
  // Starts at 1 for whoever called new, so a maker hands over one reference together with the
  // pointer.
  std::uint32_t references_ = 1;
};

IUnknown* MakeInstance() {
  ++Instance::made;
  return new Instance;
}
// CreateInstance must turn a null result and both kinds of exception into result codes, since an
// exception may not cross a COM call.
IUnknown* MakeNothing() { return nullptr; }
IUnknown* MakeThrowing() { throw std::runtime_error("the hidden form cannot load"); }
IUnknown* MakeOutOfMemory() { throw std::bad_alloc(); }

class ClassFactoryTest : public testing::Test {
 protected:
  void SetUp() override { Instance::made = Instance::alive = 0; }
  // Runs after the test body's locals are gone, so whatever is still alive here has a reference
  // nobody released.
  void TearDown() override { EXPECT_EQ(Instance::alive, 0) << "an instance leaked"; }

  ComPtr<platform::IClassFactory> Factory(InstanceMaker make) {
    // Attach takes over the reference the new object is born with; one more would keep the object,
    // and with it the library, from ever being let go.
    return ComPtr<platform::IClassFactory>::Attach(new ClassFactory(make, kDefault));
  }
};

struct CreateCase {
  const char* name;
  InstanceMaker make;
  bool withOuter;
  Guid iid;
  HRESULT expected;
  // Counts calls of MakeInstance alone. With that maker, 0 means the request was refused before
  // anything was made; the other makers do not count theirs.
  int instancesMade;
};

class CreateInstanceCase : public ClassFactoryTest,
                           public testing::WithParamInterface<CreateCase> {};

TEST_P(CreateInstanceCase, AnswersWithTheRightCodeAndLeaksNothing) {
  const CreateCase& c = GetParam();
  auto factory = Factory(c.make);
  // Any object will do as the outer one, since its mere presence must be refused; a second class
  // object is at hand.
  const auto outer = c.withOuter ? Factory(&MakeInstance) : nullptr;
  ComPtr<IUnknown> instance;
  // Starts as a non-null pointer, so a failing call passes only if it clears the out parameter
  // itself.
  void* object = &instance;
  EXPECT_EQ(factory->CreateInstance(outer.Get(), c.iid, &object), c.expected);
  // Takes over the reference CreateInstance gave out without adding one, so the Reset() below
  // brings alive back to 0.
  instance = ComPtr<IUnknown>::Attach(static_cast<IUnknown*>(object));
  EXPECT_EQ(instance.Get() != nullptr, platform::Succeeded(c.expected));
  EXPECT_EQ(Instance::made, c.instancesMade);
  instance.Reset();
}

// Instance answers every interface, so E_NOINTERFACE with 0 made can come only from a check that
// precedes the maker. A null result counts as lack of memory, and bad_alloc is told apart from
// other exceptions, which become E_FAIL.
INSTANTIATE_TEST_SUITE_P(
    Cases, CreateInstanceCase,
    testing::Values(
        CreateCase{"Unknown", &MakeInstance, false, platform::IID_IUnknown, platform::S_OK, 1},
        CreateCase{"DefaultInterface", &MakeInstance, false, kDefault, platform::S_OK, 1},
        CreateCase{"OtherInterface", &MakeInstance, false, IID__Extract, platform::E_NOINTERFACE,
                   0},
        CreateCase{"ClassFactoryInterface", &MakeInstance, false, platform::IID_IClassFactory,
                   platform::E_NOINTERFACE, 0},
        CreateCase{"Aggregation", &MakeInstance, true, platform::IID_IUnknown,
                   platform::CLASS_E_NOAGGREGATION, 0},
        CreateCase{"MakerGivesNothing", &MakeNothing, false, kDefault, platform::E_OUTOFMEMORY, 0},
        CreateCase{"MakerThrows", &MakeThrowing, false, kDefault, platform::E_FAIL, 0},
        CreateCase{"MakerOutOfMemory", &MakeOutOfMemory, false, kDefault, platform::E_OUTOFMEMORY,
                   0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ClassFactoryTest, RefusesANullOutParameter) {
  auto factory = Factory(&MakeInstance);
  EXPECT_EQ(factory->CreateInstance(nullptr, kDefault, nullptr), platform::E_POINTER);
  EXPECT_EQ(Instance::made, 0);
}

TEST_F(ClassFactoryTest, LibraryStaysWhileAClassObjectOrALockLives) {
  // The counts outlive single tests, so the test first makes sure that nothing is held from
  // before.
  ASSERT_EQ(LibraryCanUnloadNow(), platform::S_OK);
  auto factory = Factory(&MakeInstance);
  EXPECT_EQ(LibraryCanUnloadNow(), platform::S_FALSE);
  EXPECT_EQ(factory->LockServer(true), platform::S_OK);
  EXPECT_EQ(factory->LockServer(true), platform::S_OK);
  // Gives up the class object but not its two locks, which alone hold the library now.
  factory.Reset();
  EXPECT_EQ(LibraryCanUnloadNow(), platform::S_FALSE);

  factory = Factory(&MakeInstance);
  // The locks were taken through the first class object yet are undone through the second: the
  // count belongs to the library. It goes 2, 1, 0, and the next call is refused instead of
  // reaching -1.
  EXPECT_EQ(factory->LockServer(false), platform::S_OK);
  EXPECT_EQ(factory->LockServer(false), platform::S_OK);
  // One unlock too many cannot undo someone else's lock later.
  EXPECT_EQ(factory->LockServer(false), platform::E_UNEXPECTED);
  // The class object holds the library by itself, so it must go before S_OK can be expected.
  factory.Reset();
  EXPECT_EQ(LibraryCanUnloadNow(), platform::S_OK);
}

struct LibraryClassCase {
  const char* name;
  Guid clsid;
  Guid defaultInterface;
};

class LibraryClass : public testing::TestWithParam<LibraryClassCase> {};

TEST_P(LibraryClass, InstancesKeepTheLibraryUntilReleased) {
  ComPtr<platform::IClassFactory> factory;
  ASSERT_EQ(GetLibraryClassObject(GetParam().clsid, platform::IID_IClassFactory, factory.PutVoid()),
            platform::S_OK);
  ComPtr<IUnknown> instance;
  ASSERT_EQ(factory->CreateInstance(nullptr, GetParam().defaultInterface, instance.PutVoid()),
            platform::S_OK);
  // The class object would hold the library too; without it, S_FALSE below can come only from the
  // instance.
  factory.Reset();
  EXPECT_EQ(LiveCommandObjects(), 1);
  EXPECT_EQ(LibraryCanUnloadNow(), platform::S_FALSE);
  instance.Reset();
  EXPECT_EQ(LiveCommandObjects(), 0);
  EXPECT_EQ(LibraryCanUnloadNow(), platform::S_OK);
}

INSTANTIATE_TEST_SUITE_P(Classes, LibraryClass,
                         testing::Values(LibraryClassCase{"Extract", CLSID_Extract, IID__Extract},
                                         LibraryClassCase{"ExtractAllAsParts",
                                                          CLSID_ExtractAllAsParts,
                                                          IID__ExtractAllAsParts}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LibraryClassObject, ServesOnlyTheLibrarysClasses) {
  // Holds its own address just to be non-null before the refusal that must clear it.
  void* object = &object;
  EXPECT_EQ(GetLibraryClassObject(IID__Extract, platform::IID_IClassFactory, &object),
            platform::CLASS_E_CLASSNOTAVAILABLE);
  EXPECT_EQ(object, nullptr);
  EXPECT_EQ(GetLibraryClassObject(CLSID_Extract, IID__Extract, &object), platform::E_NOINTERFACE);
  EXPECT_EQ(object, nullptr);
  // A refused request must not leave a class object behind, which would pin the library.
  EXPECT_EQ(LibraryCanUnloadNow(), platform::S_OK);
}

}  // namespace
