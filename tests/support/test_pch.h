#pragma once
// Headers nearly every test program includes, parsed once into a precompiled header that all
// test programs share.  Only widely used, stable headers belong here.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>
