#include "texts/name_dicts.h"

void HumanNameDict::Save(Serializer& stream) const {
    stream.WriteString(name);
    stream.WriteSize(people.size());
    for (const HumanName& person : people) {
        stream.WriteString(person.firstName);
        stream.WriteString(person.surname);
        stream.WriteString(person.patronymic);
        stream.WriteInts(person.wordIndices);
    }
}

void HumanNameDict::Restore(Serializer& stream) {
    people.clear();
    stream.ReadString(name);
    // Three texts and a count at least per person.
    for (std::size_t count = stream.ReadCount(4 * 4); count > 0; --count) {
        HumanName person;
        stream.ReadString(person.firstName);
        stream.ReadString(person.surname);
        stream.ReadString(person.patronymic);
        stream.ReadInts(person.wordIndices);
        people.push_back(std::move(person));
    }
}

void HumanNameDict::Skip(Serializer& stream) {
    stream.SkipString();
    for (std::size_t count = stream.ReadCount(4 * 4); count > 0; --count) {
        for (int text = 0; text < 3; ++text) stream.SkipString();
        stream.SkipInts();
    }
}

void TransportNameDict::Save(Serializer& stream) const {
    stream.WriteString(name);
    stream.WriteSize(vehicles.size());
    for (const TransportName& vehicle : vehicles) {
        stream.WriteString(vehicle.kind);
        stream.WriteString(vehicle.make);
        stream.WriteString(vehicle.number);
        stream.WriteString(vehicle.colour);
        stream.WriteInt(vehicle.wordIndex);
    }
}

void TransportNameDict::Restore(Serializer& stream) {
    vehicles.clear();
    stream.ReadString(name);
    // Four texts and an index at least per vehicle.
    for (std::size_t count = stream.ReadCount(5 * 4); count > 0; --count) {
        TransportName vehicle;
        stream.ReadString(vehicle.kind);
        stream.ReadString(vehicle.make);
        stream.ReadString(vehicle.number);
        stream.ReadString(vehicle.colour);
        stream.ReadInt(vehicle.wordIndex);
        vehicles.push_back(std::move(vehicle));
    }
}

void TransportNameDict::Skip(Serializer& stream) {
    stream.SkipString();
    for (std::size_t count = stream.ReadCount(5 * 4); count > 0; --count) {
        for (int text = 0; text < 4; ++text) stream.SkipString();
        stream.SkipInt();
    }
}

void TransportNameDict::Info(std::vector<std::string>& lines) const {
    lines.push_back("Имя: " + name + " Этот объект не имеет внутренних состояний");
}

HxGrid_Info TransportNameDict::VehicleRow(std::size_t i) const {
    const TransportName& vehicle = vehicles.at(i);
    return {{vehicle.kind, vehicle.make, vehicle.number, vehicle.colour,
             std::to_string(vehicle.wordIndex)}};
}
