#pragma once
// Small helpers: finding forms and components in the ownership tree, reading simple control
// values, taking items off comma lists and string lists, and asking the system for its
// computer name, user name and version, running programs, and reading stored settings.
#include "platform/rtl/TDateTime.h"
#include <QString>

class QLineEdit;
class QObject;
class QWidget;
class TField;
class TForm;
class TStringList;

// Forms and components. A null root stands for the application: the components it owns and
// the windows that have no owner.
TForm* GetMyForm(const QObject* component);
QWidget* GetActiveControl(const QObject* component);
QObject* FindComponentGlobal(const QObject* root, const QString& name);
// Lines Name with the component as object, appended to list or to a new one the caller frees.
TStringList* LoadComponents(const QObject* root, const QString& className, TStringList* list);
QString OwnerName(const QObject* component);
// Lines Name with the field as object for every field in the root's tree, depth-first.
TStringList* GetFields(const QObject* root, TStringList* list);
// The data sets of the fields that are objects of fieldList, once each, in a sorted list.
TStringList* GetFieldTables(const TStringList* fieldList, TStringList* result);

// Control values.
QString GetRadioGroupSelection(const QWidget* radioGroup);
QString GetEditText(const QLineEdit* edit);
QString TimeStamp(const QString& text = QString());
TDateTime Today();

// Lists and comma lists.
int AddLine(TStringList& list, const TField* field);
int AddNoDupe(TStringList& list, const QString& text);
QString Extract(const QString& text, int start, int count);
QString GetString(QString& commaList);
int GetInt(QString& commaList);
float GetDouble(QString& commaList);
double ToDouble(const QString& text);
QString GetString(TStringList& list, const QString& prefix);

// System.
bool GetWindowsVer(int& major, int& minor);
QString GetComputer();
QString ThisUserName();
// Runs a program with its parameters (split like a command line, never given to a shell) and
// waits for it to end; a document is opened with the desktop's program for it instead, without
// waiting. True when it could be started.
bool ExecuteAndWait(const QString& file, const QString& parameters);

// The roots of the stored settings that GetRegistryString reads.
enum HKEY { HKEY_CLASSES_ROOT, HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE, HKEY_USERS,
            HKEY_CURRENT_CONFIG };
// A stored text setting; empty when there is none. The settings live in the ini file
// qor::RegistryFilePath(): section root\key path (for example
// "HKEY_LOCAL_MACHINE\Software\Qor"), key the value name.
QString GetRegistryString(HKEY rootKey, const QString& keyPath, const QString& valueName);
QString GetLastVersion();
void SaveVersionNumber(const QString& version);

namespace qor {
// Every component the application owns, then every window without an owner.
QList<QObject*> ApplicationComponents();
// The settings file of GetRegistryString: registry.ini in the user's configuration folder
// ($XDG_CONFIG_HOME/qor) unless set.
QString RegistryFilePath();
void SetRegistryFilePath(const QString& path);
// The distribution's name from /etc/os-release, empty when unknown.
QString DistributionName();
}  // namespace qor
