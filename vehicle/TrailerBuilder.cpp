/*
 * Sets up a trailer that sits two levels below its vehicle's root. Each enable finds the vehicle's
 * builder, shortens the trailer's name, shows the hitch variants that fit the model, asks for the
 * hitch and lists the cargo with its prices. Update keeps asking until the trailer is attached.
 * The shortened name matters later, as GetBodyMaterial picks the mesh group by it.
 */
#include "vehicle/TrailerBuilder.h"

#include "platform/engine/Reflection.h"
#include "platform/vehicle_physics.h"
#include "vehicle/ModelParts.h"
#include "vehicle/Price.h"
#include "vehicle/VehicleBuilder.h"

using engine::Transform;
using engine::VehicleController;

using namespace model_parts;

// The trailer hangs in a list object under the vehicle, so the root is the parent's parent, or
// null when either level is missing.
Transform* TrailerBuilder::VehicleRoot() const {
    Transform* list = transform()->parent();
    return list ? list->parent() : nullptr;
}

VehicleController* TrailerBuilder::Tow() const {
    Transform* root = VehicleRoot();
    return root ? root->gameObject()->GetComponent<VehicleController>() : nullptr;
}

void TrailerBuilder::OnEnable() {
    Transform* root = VehicleRoot();
    const auto findBuilder = [&] {
        VehicleBuilder = root ? root->gameObject()->GetComponent<::VehicleBuilder>() : nullptr;
    };
    findBuilder();
    gameObject()->name = TrailerName();

    // Hitch variants fit the model they are behind, whatever its copy is called now.
    const ::VehicleBuilder* vehicle = VehicleBuilder.Get();
    const std::string rootName = vehicle ? Lower(vehicle->modelName)
                                 : root  ? Lower(root->gameObject()->name)
                                         : std::string();
    if (Transform* meshes = transform()->Find("Trailer 1"))
        for (Transform* variant : Children(meshes)) {
            const std::string name = Lower(variant->gameObject()->name);
            // The two tests are independent: a variant named for neither kind keeps its state, and
            // one named for both follows the second test.
            if (Contains(name, "pickup")) Show(variant, Contains(rootName, "pickup"));
            if (Contains(name, "suv")) Show(variant, Contains(rootName, "suv"));
        }

    // Asked at every showing, even when something is hitched already.
    if (VehicleController* vc = Tow()) vc->input.trailerAttachDetach = true;

    // OnEnable runs at each showing, so both lists are rebuilt from empty. They stay parallel
    // because a load without a Price still adds a 0.
    cargo.clear();
    cargoPrice.clear();
    for (Transform* load : Children(transform()->Find("Cargo"))) {
        cargo.push_back(load);
        const auto* price = load->gameObject()->GetComponent<Price>();
        cargoPrice.push_back(price ? price->price : 0);
    }
    if (!VehicleBuilder) findBuilder();
    RefreshCargo(VehicleBuilder ? VehicleBuilder->StoredCargo() : 0);
}

// The request is repeated each frame while nothing is attached, so one that did not take is made
// again.
void TrailerBuilder::Update() {
    VehicleController* vc = Tow();
    if (vc && !vc->trailerHandler.attached) vc->input.trailerAttachDetach = true;
}

void TrailerBuilder::RefreshCargo(int cargoIndex) {
    const size_t chosen = static_cast<size_t>(InList(cargoIndex, cargo.size()));
    for (size_t i = 0; i < cargo.size(); ++i) Show(cargo[i].Get(), i == chosen);
}

std::string TrailerBuilder::TrailerName() const {
    const std::string& name = gameObject()->name;
    // "Trailer2_Red" gives "Trailer2". Without an underscore, find returns npos and the whole name
    // is kept.
    return name.substr(0, name.find('_'));
}

// Returns a reference to a member that each call refills, so a caller that needs an earlier result
// must copy it.
const std::vector<std::shared_ptr<engine::Material>>& TrailerBuilder::GetBodyMaterial() {
    bodyMaterial.clear();
    const std::string type = TrailerName();
    std::string meshes;
    if (type == "Trailer1")
        meshes = "Trailer 1";
    else if (type == "Trailer2")
        meshes = "Trailer 2";
    else if (type == "Trailer3")
        meshes = "Trailer 3";
    // Any other type has no body that takes dirt.
    Transform* holder = meshes.empty() ? nullptr : transform()->Find(meshes);
    for (Transform* child : Children(holder)) {
        auto* r = child->gameObject()->GetComponent<engine::Renderer>();
        if (!r) continue;
        for (const auto& m : r->materials())
            if (m && Contains(Lower(m->name), "trailerbody")) bodyMaterial.push_back(m);
    }
    return bodyMaterial;
}

ENGINE_REFLECT(TrailerBuilder, engine::Behaviour) {
    t.Field("VehicleBuilder", &TrailerBuilder::VehicleBuilder);
    t.Field("cargo", &TrailerBuilder::cargo);
    t.Field("cargoPrice", &TrailerBuilder::cargoPrice);
    t.Method("RefreshCargo", &TrailerBuilder::RefreshCargo);
}
